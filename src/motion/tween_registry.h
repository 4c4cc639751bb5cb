#pragma once
// Every running tween of the process, advanced once per frame by the main
// loop before the input and the interpreter. Handles start at 1 and are
// never reused, so a stale handle never reaches another tween.
//
// Tweens registered while the registry is updating (from completion
// callbacks) wait in a pending list and first run in the next frame.
// Cancelling or finishing only marks a tween; it is destroyed by the sweep at
// the end of the next update, so a callback may cancel anything, even the
// tween (or queue) it is running inside.
#include <cstdint>
#include <memory>
#include <vector>

#include "motion/ttween.h"
#include "motion/tween.h"

namespace corvane {

using TweenHandle = uint64_t;

class CTweenRegistry {
 public:
  // The process-wide registry that the main loop advances.
  static CTweenRegistry& Instance();

  CTweenRegistry() = default;
  ~CTweenRegistry();
  CTweenRegistry(const CTweenRegistry&) = delete;
  CTweenRegistry& operator=(const CTweenRegistry&) = delete;

  // Takes ownership; null gives handle 0 (never running).
  TweenHandle RegisterTween(std::unique_ptr<ITween> tween);
  void UpdateTweens(uint64_t now);
  // Registered and not yet removed: a tween finished or cancelled stays
  // running until the update pass that destroys it. Its last write may
  // still be unseen (a transition's prepared picture), so watchers keep
  // redrawing until then.
  bool IsTweenRunning(TweenHandle handle) const;
  void CancelTween(TweenHandle handle);
  void FinishTween(TweenHandle handle);
  // The tween until it is swept, or null.
  ITween* FindTween(TweenHandle handle) const;
  // The tween as an integer property tween, or null.
  TTween<int32_t>* GetTween(TweenHandle handle) const {
    return dynamic_cast<TTween<int32_t>*>(FindTween(handle));
  }
  // Destroys every tween (engine shutdown). Inside an update it cancels
  // them instead, and the sweep destroys them.
  void DeleteAllTweens();

  // Tweens held, finished ones not yet swept included.
  size_t Count() const { return active.size() + pending.size(); }
  bool IsUpdating() const { return updating; }

 private:
  struct CEntry {
    TweenHandle handle = 0;
    std::unique_ptr<ITween> tween;
    bool finished = false;
  };
  // Both lists stay sorted by handle because handles only grow.
  static ITween* Lookup(const std::vector<CEntry>& list, TweenHandle handle);

  std::vector<CEntry> active;
  std::vector<CEntry> pending;
  TweenHandle nextHandle = 1;
  bool updating = false;
};

}  // namespace corvane

#pragma once
// What the tween tags keep between blocks, per engine: the tweenset queue
// being filled, the ids and sync requests collected while it is open, and
// the tween handles of named display objects ("~name" ids), which have no
// layer node to keep them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/corvane_layer.h"
#include "display/layer_tween.h"
#include "motion/tween_queue.h"
#include "motion/tween_registry.h"

namespace corvane {

// A registered tween as a layer node sees it: by handle, so a node never
// reaches a tween the registry has already destroyed.
class CRegisteredLayerTween : public ILayerTween {
 public:
  explicit CRegisteredLayerTween(TweenHandle handle) : handle(handle) {}
  bool IsRunning() const override { return CTweenRegistry::Instance().IsTweenRunning(handle); }
  void Cancel() override { CTweenRegistry::Instance().CancelTween(handle); }
  void Finish() override { CTweenRegistry::Instance().FinishTween(handle); }

 private:
  TweenHandle handle;
};

// Set by a sync tween's completion; the tween holds the only strong
// reference, so a tween destroyed without completing (cancelled, its layer
// deleted) also lets the wait go.
using CTweenDoneMark = std::shared_ptr<bool>;

// True while the tween holding mark has neither completed nor gone.
inline bool IsTweenStillRunning(const std::weak_ptr<bool>& mark) {
  std::shared_ptr<bool> done = mark.lock();
  return done && !*done;
}

class CTweenTagState {
 public:
  // Forgets everything that belongs to an earlier tree (an engine reset
  // made a new root).
  void Follow(const CCorvaneLayerPtr& root);

  bool IsQueueOpen() const { return queue != nullptr; }
  void OpenQueue() { queue = std::make_unique<CTweenQueue>(); }
  CTweenQueue& Queue() { return *queue; }
  // Closes the queue, handing it over with what was collected.
  std::unique_ptr<CTweenQueue> TakeQueue(std::vector<std::string>& ids, std::vector<std::weak_ptr<bool>>& syncs);
  void AddQueueId(const std::string& id);
  void AddQueueSync(const CTweenDoneMark& mark) { queueSyncs.push_back(mark); }

  // Handles of tweens running on named objects, by id ("~name").
  void AttachNamed(const std::string& id, TweenHandle handle);
  std::vector<TweenHandle> TakeNamed(const std::string& id);

 private:
  std::weak_ptr<CCorvaneLayer> root;
  std::unique_ptr<CTweenQueue> queue;
  std::vector<std::string> queueIds;
  std::vector<std::weak_ptr<bool>> queueSyncs;
  std::map<std::string, std::vector<TweenHandle>> named;
};

}  // namespace corvane

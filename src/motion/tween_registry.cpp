#include "motion/tween_registry.h"

#include <algorithm>

namespace corvane {

CTweenRegistry& CTweenRegistry::Instance() {
  static CTweenRegistry registry;
  return registry;
}

CTweenRegistry::~CTweenRegistry() {
  updating = false;
  DeleteAllTweens();
}

ITween* CTweenRegistry::Lookup(const std::vector<CEntry>& list, TweenHandle handle) {
  auto it = std::lower_bound(list.begin(), list.end(), handle,
                             [](const CEntry& e, TweenHandle h) { return e.handle < h; });
  if (it == list.end() || it->handle != handle) return nullptr;
  return it->tween.get();
}

TweenHandle CTweenRegistry::RegisterTween(std::unique_ptr<ITween> tween) {
  if (!tween) return 0;
  TweenHandle handle = nextHandle++;
  (updating ? pending : active).push_back(CEntry{handle, std::move(tween), false});
  return handle;
}

void CTweenRegistry::UpdateTweens(uint64_t now) {
  if (updating) return;  // a callback asking for another pass
  updating = true;
  // By index: nothing resizes the active list during the pass (new tweens go
  // to pending, cancelling only marks).
  for (size_t i = 0; i < active.size(); ++i) {
    CEntry& entry = active[i];
    if (entry.finished || !entry.tween) continue;
    ITween* tween = entry.tween.get();
    if (tween->Update(now)) active[i].finished = true;
  }
  updating = false;

  // Sweep. The finished tweens are destroyed only after both lists are
  // consistent again: destroying a tween releases what its callbacks hold,
  // and an owner going away may cancel other tweens or register new ones.
  std::vector<std::unique_ptr<ITween>> finished;
  auto keep = active.begin();
  for (auto it = active.begin(); it != active.end(); ++it) {
    if (it->finished) {
      finished.push_back(std::move(it->tween));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  active.erase(keep, active.end());
  for (CEntry& entry : pending) active.push_back(std::move(entry));
  pending.clear();
  finished.clear();
}

ITween* CTweenRegistry::FindTween(TweenHandle handle) const {
  if (ITween* tween = Lookup(active, handle)) return tween;
  return Lookup(pending, handle);
}

bool CTweenRegistry::IsTweenRunning(TweenHandle handle) const { return FindTween(handle) != nullptr; }

void CTweenRegistry::CancelTween(TweenHandle handle) {
  if (ITween* tween = FindTween(handle)) tween->Cancel();
}

void CTweenRegistry::FinishTween(TweenHandle handle) {
  if (ITween* tween = FindTween(handle)) tween->Finish();
}

void CTweenRegistry::DeleteAllTweens() {
  if (updating) {
    for (CEntry& entry : active)
      if (entry.tween) entry.tween->Cancel();
    for (CEntry& entry : pending)
      if (entry.tween) entry.tween->Cancel();
    return;
  }
  // Moved out first, so that destructors that reach the registry see it empty.
  std::vector<CEntry> doomed = std::move(active);
  std::vector<CEntry> doomedPending = std::move(pending);
  active.clear();
  pending.clear();
  doomed.clear();
  doomedPending.clear();
}

}  // namespace corvane

/*
 * Keeps the tween tags' state tied to the current display tree, hands over the tweenset queue
 * together with the ids and sync marks gathered for it, and tracks the handles of tweens on named
 * objects.
 */
#include "tags/motion/tween_tag_state.h"

#include <algorithm>

namespace corvane {

void CTweenTagState::Follow(const CCorvaneLayerPtr& current) {
  // A different root, including one that follows an expired root, drops the queue and named
  // handles of the old tree.
  if (root.lock() == current) return;
  root = current;
  queue.reset();
  queueIds.clear();
  queueSyncs.clear();
  named.clear();
}

std::unique_ptr<CTweenQueue> CTweenTagState::TakeQueue(std::vector<std::string>& ids,
                                                       std::vector<std::weak_ptr<bool>>& syncs) {
  // Swapping then clearing drops whatever the caller's vectors held; moving the queue out leaves
  // it null, so IsQueueOpen turns false.
  ids.swap(queueIds);
  syncs.swap(queueSyncs);
  queueIds.clear();
  queueSyncs.clear();
  return std::move(queue);
}

void CTweenTagState::AddQueueId(const std::string& id) {
  if (std::find(queueIds.begin(), queueIds.end(), id) == queueIds.end()) queueIds.push_back(id);
}

void CTweenTagState::AttachNamed(const std::string& id, TweenHandle handle) {
  std::vector<TweenHandle>& handles = named[id];
  const CTweenRegistry& registry = CTweenRegistry::Instance();
  // Finished handles are pruned on each attach, so the list does not grow with ended tweens.
  std::erase_if(handles, [&](TweenHandle h) { return !registry.IsTweenRunning(h); });
  handles.push_back(handle);
}

std::vector<TweenHandle> CTweenTagState::TakeNamed(const std::string& id) {
  auto it = named.find(id);
  if (it == named.end()) return {};
  // The entry is erased, so a second take of the same id returns an empty list.
  std::vector<TweenHandle> handles = std::move(it->second);
  named.erase(it);
  return handles;
}

}  // namespace corvane

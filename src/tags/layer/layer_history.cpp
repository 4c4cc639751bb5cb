/*
 * Edits the layer history map in the ways the tags record blocks, and drops whole subtrees of
 * paths.
 */
#include "tags/layer/layer_history.h"

namespace corvane {

void RecordLayerCreation(CLayerHistory& history, const std::string& path, const CScriptBlock& block) {
  history[path] = {block};
}

void RecordLayerMerged(CLayerHistory& history, const std::string& path, const CScriptBlock& block) {
  // operator[] makes an empty record for an unseen path, so the first merge there simply appends
  // the block.
  std::vector<CScriptBlock>& blocks = history[path];
  for (CScriptBlock& recorded : blocks) {
    if (recorded.name != block.name) continue;
    for (const auto& [name, value] : block.params) recorded.params[name] = value;
    return;
  }
  blocks.push_back(block);
}

void RecordLayerAppended(CLayerHistory& history, const std::string& path, const CScriptBlock& block) {
  history[path].push_back(block);
}

void RemoveLayerSubtreeHistory(CLayerHistory& history, std::string_view path) {
  history.erase(std::string(path));
  // Paths below sort right after "path." and stay together.
  std::string below = std::string(path) + ".";
  // For "a" the scan starts at "a." and stops at the first key without that prefix, such as "ab",
  // because '.' sorts before letters and digits.
  auto it = history.lower_bound(below);
  while (it != history.end() && it->first.compare(0, below.size(), below) == 0) it = history.erase(it);
}

}  // namespace corvane

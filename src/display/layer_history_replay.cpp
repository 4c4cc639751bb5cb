#include "display/layer_history_replay.h"

namespace corvane {

namespace {

void ReplayBlocks(CCorvane& engine, const CCorvane::LayerHistory& history, bool creating) {
  for (const auto& [path, blocks] : history) {
    for (const CScriptBlock& block : blocks) {
      if ((block.name == "lyc") == creating) engine.ExecuteBlock(block, true);
    }
  }
}

}  // namespace

bool ReplayLayerHistory(CCorvane& engine, const CCorvane::LayerHistory& history) {
  if (!engine.Graphics().Root()) return true;
  // A copy: the caller may hand in the engine's own record, which the
  // replayed tags must not be iterating while they run.
  const CCorvane::LayerHistory blocks = history;
  ReplayBlocks(engine, blocks, true);
  ReplayBlocks(engine, blocks, false);
  return false;
}

}  // namespace corvane

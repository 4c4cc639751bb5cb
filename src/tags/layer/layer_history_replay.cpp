#include "tags/layer/layer_history_replay.h"

namespace corvane {

namespace {

// The blocks that make a layer: lyc, and anime's "init", which makes an
// animation layer (and with it any missing parent groups) the same way.
bool CreatesLayer(const CScriptBlock& block) {
  return block.name == "lyc" || (block.name == "anime" && block.Get("mode") == "init");
}

void ReplayBlocks(CCorvane& engine, const CCorvane::LayerHistory& history, bool creating) {
  for (const auto& [path, blocks] : history) {
    for (const CScriptBlock& block : blocks) {
      if (CreatesLayer(block) == creating) engine.ExecuteBlock(block, true);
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

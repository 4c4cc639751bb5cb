#pragma once
// Rebuilds the layers of a loaded game from their recorded blocks.
#include "engine/corvane.h"

namespace corvane {

// Runs the recorded blocks into the engine's current tree with the internal
// flag set, so nothing is recorded again: first every path's creating blocks
// ("lyc", and "anime" with mode "init"), then every other block, each path's
// list in its order. Creating all layers first lets a block change a layer,
// or a group made for one, whose path sorts after its own.
// Returns true when the engine has no display tree to build into.
bool ReplayLayerHistory(CCorvane& engine, const CCorvane::LayerHistory& history);

}  // namespace corvane

#pragma once
// The layer history: for each layer path, the script blocks that built the
// layer, replayed in order after a saved game is loaded. The rules keep each
// record short: one creating block, one accumulated property block, then the
// event and edit blocks in the order they ran.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_block.h"

namespace corvane {

using CLayerHistory = std::map<std::string, std::vector<CScriptBlock>>;

// The block created the layer: the record of path is exactly this block.
void RecordLayerCreation(CLayerHistory& history, const std::string& path, const CScriptBlock& block);
// Merged into the first recorded block with the same tag name (its
// parameters overwrite equal names); appended when there is none.
void RecordLayerMerged(CLayerHistory& history, const std::string& path, const CScriptBlock& block);
void RecordLayerAppended(CLayerHistory& history, const std::string& path, const CScriptBlock& block);
// Drops the records of path and of every path below it ("a" takes "a.b" but
// not "ab").
void RemoveLayerSubtreeHistory(CLayerHistory& history, std::string_view path);

}  // namespace corvane

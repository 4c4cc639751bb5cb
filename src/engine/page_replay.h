#pragma once
// A message layer's page drawn again from its page record, the one way for
// both a load and the backlog closing: the recorded message tags run again
// as internal blocks through the replay rules (no substitution, no macros,
// nothing recorded twice; blocks from a save only through the restricted
// dispatch).
#include <string>
#include <vector>

#include "script/script_block.h"

namespace corvane {

class CCorvane;

// Replays a page's tags on the current message layer; kept, when given,
// receives the blocks that ran (the record as the page keeps it).
void ReplayPageTags(CCorvane& engine, const std::vector<CScriptBlock>& tags, std::vector<CScriptBlock>* kept);

// Draws the layer's page again from its record; the text shows at once.
// The layer's font stack, the current message layer and the open ruby
// group are as they were before.
void RebuildPage(CCorvane& engine, const std::string& layer);

}  // namespace corvane

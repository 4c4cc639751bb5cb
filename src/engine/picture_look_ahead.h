#pragma once
// Which pictures the next blocks of the script will load, read from the
// script without running it: from the caret's pending blocks, then on from
// the caret, through jumps, calls, returns and macro calls whose targets are
// loaded already. It stops at a jump it cannot resolve (a computed name, a
// file not loaded yet), at the end of the script, at a block it has walked
// before, and after maxBlocks blocks. Parameters computed when the tag runs
// ("$..." values) are skipped. The result only steers decoding ahead: a
// wrong guess costs work, never a different picture.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/caret.h"
#include "engine/script_cache.h"
#include "engine/tag_table.h"

namespace corvane {

// Picture names nearest first, each once.
std::vector<std::string> LookAheadPictures(const CScriptCache& scripts, const CTagTable& tags, const CCaret& caret,
                                           const std::deque<CCaret>& callStack,
                                           const std::vector<std::string>& macroFiles, size_t maxBlocks);

}  // namespace corvane

#pragma once
// What a loaded slot may run. A slot is bytes a player may have been given
// by someone else, and loading it runs its recorded blocks: each record may
// only run the tags that record it, and no restored handler may reach the
// tags that touch files, native code or the network.
#include <string>

#include "script/script_block.h"

namespace corvane {

enum class EReplayRecord {
  kLayer,     // lyc, lyprop, lytween, lyevent, lyedit, anime, video
  kMusic,     // splay, sfadein, sxfade
  kOther,     // seplay, sefadein
  kSetting,   // indent, prohibit
  kPage,      // the message tags a page records
};

// The tags a handler block, a queued block or a link must never run.
bool IsForbiddenTag(const std::string& name);
// The block names or hands a forbidden tag to run (its own name, or its
// "handler" parameter).
bool RunsForbiddenTag(const CScriptBlock& block);
// The block is one the record keeps and reaches no forbidden tag.
bool IsReplayable(EReplayRecord record, const CScriptBlock& block);

}  // namespace corvane

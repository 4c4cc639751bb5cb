/*
 * Decides whether a saved block may run on replay. Each record type has its own tag list, matched
 * by exact name. A block that names a forbidden tag, or hands one on through its "handler"
 * parameter, is refused before any list is checked.
 */
#include "engine/replay_rules.h"

#include <algorithm>
#include <iterator>

namespace corvane {
namespace {

const char* const kLayerTags[] = {"lyc", "lyprop", "lytween", "lyevent", "lyedit", "anime", "video"};
const char* const kMusicTags[] = {"splay", "sfadein", "sxfade"};
const char* const kOtherTags[] = {"seplay", "sefadein"};
const char* const kSettingTags[] = {"indent", "prohibit"};
const char* const kPageTags[] = {"print", "rt",     "font",     "/font", "fontinit", "ruby",  "/ruby", "indent",
                                 "prohibit", "scein", "sceout", "link",  "/link",    "voice", "/voice"};
const char* const kForbiddenTags[] = {"callnative", "file", "unison"};

// Linear search over a fixed array. N comes from the array's type, so no list needs a separate
// count.
template <size_t N>
bool In(const char* const (&list)[N], const std::string& name) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* entry) { return name == entry; });
}

}  // namespace

bool IsForbiddenTag(const std::string& name) { return In(kForbiddenTags, name); }

bool RunsForbiddenTag(const CScriptBlock& block) {
  // The handler is checked only when the block has that parameter.
  return IsForbiddenTag(block.name) || (block.Has("handler") && IsForbiddenTag(block.Get("handler")));
}

bool IsReplayable(EReplayRecord record, const CScriptBlock& block) {
  if (RunsForbiddenTag(block)) return false;
  switch (record) {
    case EReplayRecord::kLayer: return In(kLayerTags, block.name);
    case EReplayRecord::kMusic: return In(kMusicTags, block.name);
    case EReplayRecord::kOther: return In(kOtherTags, block.name);
    case EReplayRecord::kSetting: return In(kSettingTags, block.name);
    case EReplayRecord::kPage: return In(kPageTags, block.name);
  }
  // Reached only for a record value outside the enumerators.
  return false;
}

}  // namespace corvane

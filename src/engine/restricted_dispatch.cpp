#include "engine/restricted_dispatch.h"

#include <algorithm>
#include <iterator>

#include "base/path.h"

namespace corvane {
namespace {

const char* const kLayerTags[] = {"lyc", "lyprop", "lytween", "lyevent", "lyedit", "anime", "video"};
const char* const kMusicTags[] = {"splay", "sfadein", "sxfade"};
const char* const kOtherTags[] = {"seplay", "sefadein"};
const char* const kSettingTags[] = {"indent", "prohibit"};
const char* const kPageTags[] = {"print", "rt",     "font",     "/font", "fontinit", "ruby",  "/ruby", "indent",
                                 "prohibit", "scein", "sceout", "link",  "/link",    "voice", "/voice"};

// What pages, layer records and handlers need: going to places in the
// game's scripts, the message, layer, tween and sound tags. Everything else
// (tag, var, if, load, save, autosave, file, callnative, calllua, exec,
// unison, the HTTP tags, openbrowser, debugreload, reset...) is refused.
const char* const kAllowedTags[] = {
    // control, into the game's own scripts
    "jump", "call", "return", "@", "stop", "wait",
    // messages
    "print", "rt", "rp", "font", "/font", "fontinit", "ruby", "/ruby", "indent", "prohibit", "chgmsg", "/chgmsg",
    "scein", "sceout", "link", "/link", "voice", "/voice",
    // layers and tweens
    "lyc", "lydel", "lyprop", "lytween", "lytweendel", "lyevent", "lyedit", "anime", "animedel", "video",
    // sound
    "splay", "sstop", "sfade", "sfadein", "sfadeout", "sxfade", "seplay", "sestop", "sefadein", "sefadeout"};

// The parameters through which tags name files.
const char* const kFileParameters[] = {"file", "rule", "mask", "source", "src", "dst", "target"};

template <size_t N>
bool In(const char* const (&list)[N], const std::string& name) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* entry) { return name == entry; });
}

}  // namespace

bool IsAllowedFromSave(const std::string& tag) { return In(kAllowedTags, tag); }

bool NamesOutsidePath(const CScriptBlock& block, int charset) {
  for (const char* parameter : kFileParameters) {
    auto it = block.params.find(parameter);
    if (it != block.params.end() && !it->second.empty() && !StaysInsideGameData(it->second, charset)) return true;
  }
  return false;
}

namespace {

bool AllowedName(const std::string& name, const CTagTable& tags) {
  return name.empty() || !tags.Has(name) || IsAllowedFromSave(name);
}

}  // namespace

bool MayFireFromSave(const CScriptBlock& block, const CTagTable& tags, int charset) {
  return AllowedName(block.Get("handler"), tags) && !NamesOutsidePath(block, charset);
}

bool MayRunFromSave(const CScriptBlock& block, const CTagTable& tags, int charset) {
  // A block that carries a handler hands its "handler" tag the same
  // parameters when its event comes.
  return AllowedName(block.name, tags) && MayFireFromSave(block, tags, charset);
}

bool IsReplayable(EReplayRecord record, const CScriptBlock& block, const CTagTable& tags, int charset) {
  if (!MayRunFromSave(block, tags, charset)) return false;
  switch (record) {
    case EReplayRecord::kLayer: return In(kLayerTags, block.name);
    case EReplayRecord::kMusic: return In(kMusicTags, block.name);
    case EReplayRecord::kOther: return In(kOtherTags, block.name);
    case EReplayRecord::kSetting: return In(kSettingTags, block.name);
    case EReplayRecord::kPage: return In(kPageTags, block.name);
  }
  return false;
}

}  // namespace corvane

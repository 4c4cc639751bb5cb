// Tags whose subsystems are still to come (layers, text, sound, video,
// network, widgets...). They are accepted and do nothing, so games that use
// them run; each subsystem replaces its entries when it lands. Tags that are
// meant to have no effect on this platform are registered here too.
#include "engine/corvane.h"

namespace corvane {
namespace {

const char* const kEventNames[] = {
    "click",          "rollover",       "rollout",       "dragin",        "drag",    "dragout",
    "push",           "automodein",     "automodeout",   "commandskipin", "commandskipout",
    "controlskipin",  "controlskipout", "hidein",        "hideout",       "backlogin",
    "backlogout",     "dirchg",         "soundfinish",
};

const char* const kLaterTags[] = {
    // waits, events and play modes
    "automode", "skip", "hide", "rclick", "exec", "reset", "caption",
    // layers, tweens, animations, transitions
    "lyc", "lydel", "animedel", "lyprop", "lyevent", "lydrag", "lyedit", "lytween", "lytweendel", "tweenset",
    "/tweenset", "anime", "trans", "flip", "takess", "savess",
    // text, links, backlog
    "print", "rt", "rp", "font", "/font", "fontinit", "fontdefault", "ruby", "/ruby", "indent", "prohibit",
    "chgmsg", "/chgmsg", "glyph", "scein", "sceout", "scetween", "link", "/link", "linkreset", "linkenable",
    "linkdisable", "backlog", "writebacklog",
    // sound and video
    "splay", "sfadein", "sfadeout", "sstop", "sxfade", "sfade", "seplay", "sefadein", "sefadeout", "sestop",
    "voice", "/voice", "video",
    // saves, Lua, network, debugging, input, widgets
    "save", "load", "unison", "calllua", "httpget", "httppost", "openbrowser", "debug", "debugprint",
    "debugreload", "callnative", "ime", "dialog", "slider", "uidel",
};

// Accepted and ignored on every platform we run on.
const char* const kNoEffectTags[] = {"direction", "statusbar",
                                     // [lua] blocks run when their file is loaded
                                     "lua"};

void Nothing(CCorvane&, CScriptBlock&, bool) {}

}  // namespace

void RegisterPlaceholderTags(CTagTable& table) {
  for (const char* name : kLaterTags)
    if (!table.Has(name)) table.Register(name, Nothing);
  for (const char* event : kEventNames) {
    for (const char* prefix : {"seton", "delon"}) {
      std::string name = std::string(prefix) + event;
      if (!table.Has(name)) table.Register(name, Nothing);
    }
  }
  for (const char* name : kNoEffectTags) table.Register(name, Nothing);
}

}  // namespace corvane

// Tags whose subsystems are still to come. They are accepted and do
// nothing, so games that use them run; each subsystem takes its names off
// this list when it lands. Tags meant to have no effect on this platform
// are registered here too.
#include "tags/placeholder_tags.h"

#include "engine/corvane.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

const char* const kTagsToCome[] = {
    // saves, Lua, network, debugging
    "unison", "httpget", "httppost", "openbrowser", "debug", "debugprint",
    "debugreload", "callnative",
};

// Accepted and ignored on every platform we run on.
const char* const kNoEffectTags[] = {"direction", "statusbar",
                                     // [lua] blocks run when their file is loaded
                                     "lua"};

void Nothing(CCorvane&, CScriptBlock&, bool) {}

}  // namespace

std::vector<std::string> PlaceholderTagNames() {
  std::vector<std::string> names(std::begin(kTagsToCome), std::end(kTagsToCome));
  names.insert(names.end(), std::begin(kNoEffectTags), std::end(kNoEffectTags));
  return names;
}

void RegisterPlaceholderTags(CTagTable& table) {
  // A name a real handler already has keeps it; the test of this list
  // fails on such a name so that it is taken off.
  for (const std::string& name : PlaceholderTagNames())
    if (!table.Has(name)) table.Register(name, Nothing);
}

}  // namespace corvane

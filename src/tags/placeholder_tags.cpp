// Tags that have no effect on this platform. They are accepted and do
// nothing, so games that use them run.
#include "tags/placeholder_tags.h"

#include "engine/corvane.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

// Accepted and ignored on every platform we run on.
const char* const kNoEffectTags[] = {"direction", "statusbar",
                                     // [lua] blocks run when their file is loaded
                                     "lua"};

void Nothing(CCorvane&, CScriptBlock&, bool) {}

}  // namespace

std::vector<std::string> PlaceholderTagNames() {
  return std::vector<std::string>(std::begin(kNoEffectTags), std::end(kNoEffectTags));
}

void RegisterPlaceholderTags(CTagTable& table) {
  // A name a real handler already has keeps it; the test of this list
  // fails on such a name so that it is taken off.
  for (const std::string& name : PlaceholderTagNames())
    if (!table.Has(name)) table.Register(name, Nothing);
}

}  // namespace corvane

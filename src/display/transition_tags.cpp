// Tags: trans, flip, takess, savess, reset.
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {

void RegisterTransitionTags(CTagTable& table) {}

}  // namespace corvane

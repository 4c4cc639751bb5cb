// Tags: the seton and delon tags.
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {

void RegisterEventTags(CTagTable& table) {}

}  // namespace corvane

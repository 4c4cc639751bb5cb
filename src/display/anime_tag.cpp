// Tags: anime.
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {

void RegisterAnimeTags(CTagTable& table) {}

}  // namespace corvane

// Tags: automode, skip, hide, rclick, exec, caption, direction, statusbar.
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {

void RegisterPlayModeTags(CTagTable& table) {}

}  // namespace corvane

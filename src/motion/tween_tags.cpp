// Tags: lytween, lytweendel, tweenset, /tweenset.
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {

void RegisterTweenTags(CTagTable& table) {}

}  // namespace corvane

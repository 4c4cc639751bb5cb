// Tags: lyc, lydel, animedel, lyprop, lyevent, lydrag, lyedit.
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {

void RegisterLayerTags(CTagTable& table) {}

}  // namespace corvane

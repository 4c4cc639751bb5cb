#pragma once
// Draws a message layer's page again from its page record: the font stack
// the page began with, the indent or prohibit setting it carried in, and
// its message tags run again as internal blocks (nothing is recorded twice).
#include <string>

namespace corvane {

class CCorvane;

// The text shows at once; the layer's font stack, the current message
// layer and the open ruby group are as they were before.
void RebuildPage(CCorvane& engine, const std::string& layer);

}  // namespace corvane

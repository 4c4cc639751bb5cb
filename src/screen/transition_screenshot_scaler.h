#pragma once
// Scales part of a 32-bit picture for screenshots and thumbnails: bilinear in
// 16.16 fixed point, with a halving pass first whenever the picture shrinks
// by more than half, so small thumbnails still average every source pixel.
#include <cstdint>

#include "base/rect.h"
#include "graphics/surface.h"

namespace corvane {

// Scales the rectangle (x, y, w, h) of source into the top-left width x
// height pixels of destination. Both must be 32-bit surfaces and the
// rectangle must lie inside source; destination must be at least width x
// height. Nothing happens (true) when any of that does not hold or a size
// is below 1.
bool ScaleScreenshot(ISurface& source, const CRect& rect, ISurface& destination, int32_t width, int32_t height);

}  // namespace corvane

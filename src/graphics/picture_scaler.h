#pragma once
// Resizes an opaque 32-bit picture into another of any size, bilinearly,
// in integer arithmetic: what a full-screen movie needs every frame, far
// cheaper than drawing the picture through a general transform.
#include "graphics/surface.h"

namespace corvane {

// Fills target (format 1 or 2, already made at the size wanted) from source
// (format 1 or 2), stretching both ways. Both must be locked. Returns true
// when either has no pixels or a format of another size.
bool ScalePicture(ISurface& source, ISurface& target);

}  // namespace corvane

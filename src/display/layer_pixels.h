#pragma once
// Pixel edits on layer images. Edits work on 32-bit pixels only, row by row
// through each row's own address, so padded rows and 8-bit images are never
// written past.
#include <memory>

#include "graphics/surface.h"
#include "graphics/surface_factory.h"

namespace corvane {

// The surface is locked and its pixels can be edited: 32-bit pixels and an
// addressable first row.
bool ArePixelsEditable(ISurface& surface);

// Replaces the colour bytes of every pixel with 255 minus their value; alpha
// stays. The surface must be locked and editable.
void InvertColours(ISurface& surface);

// A new surface of the factory's kind with the same size, format and pixels
// (source locked). Null when it cannot be made or a row is not addressable.
std::shared_ptr<ISurface> CopySurfacePixels(ISurfaceFactory& factory, ISurface& source);

}  // namespace corvane

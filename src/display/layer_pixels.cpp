/*
 * Edits and copies the pixels of 32-bit surfaces one row at a time, using the address GetLine
 * gives for each row, so row padding is never touched. Call ArePixelsEditable before
 * InvertColours. CopySurfacePixels makes a surface from the factory and copies width times
 * bytes-per-pixel from each row, returning null on any failure.
 */
#include "display/layer_pixels.h"

#include <cstring>

namespace corvane {

bool ArePixelsEditable(ISurface& surface) {
  return surface.GetBytesPerPixel() == 4 && surface.GetWidth() > 0 && surface.GetLine(0) != nullptr;
}

void InvertColours(ISurface& surface) {
  const int32_t width = surface.GetWidth();
  const int32_t height = surface.GetHeight();
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* pixel = surface.GetLine(y);
    if (!pixel) continue;
    for (int32_t x = 0; x < width; ++x, pixel += 4) {
      // Bytes blue, green, red, alpha: the fourth is left alone.
      pixel[0] = static_cast<uint8_t>(255 - pixel[0]);
      pixel[1] = static_cast<uint8_t>(255 - pixel[1]);
      pixel[2] = static_cast<uint8_t>(255 - pixel[2]);
    }
  }
}

std::shared_ptr<ISurface> CopySurfacePixels(ISurfaceFactory& factory, ISurface& source) {
  const int32_t width = source.GetWidth();
  const int32_t height = source.GetHeight();
  std::shared_ptr<ISurface> copy = factory.Create();
  // A nonzero result from Init counts as failure, as does a factory that makes nothing.
  if (!copy || copy->Init(width, height, source.GetFormat(), kSurfaceOverwrite)) return nullptr;
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(source.GetBytesPerPixel());
  bool complete = true;
  copy->Lock();
  for (int32_t y = 0; y < height && complete; ++y) {
    const uint8_t* from = source.GetLine(y);
    uint8_t* to = copy->GetLine(y);
    if (!from || !to) {
      complete = false;
      break;
    }
    std::memcpy(to, from, rowBytes);
  }
  copy->Unlock();
  // A copy that stopped at an unaddressable row is dropped rather than returned half filled.
  return complete ? copy : nullptr;
}

}  // namespace corvane

/*
 * Implements CSurface over a pixel block that the surface either owns, freed through
 * CPixelBlockFree with its allocated size, or only addresses after UseExternalPixels. Both Init,
 * once the size checks out, and UseExternalPixels call Reset first. Rows are reached as pixels
 * plus y times pitch.
 */
#include "render/software_surface.h"

#include <cstring>

#include "base/os_calls.h"

namespace corvane {

void CPixelBlockFree::operator()(uint8_t* block) const { os::FreePixelBlock(block, bytes); }

void CSurface::Reset() {
  owned.reset();
  pixels = nullptr;
  width = 0;
  height = 0;
  pitch = 0;
}

bool CSurface::Init(int32_t newWidth, int32_t newHeight, int newFormat, int newFlags) {
  size_t bytes = 0;
  // Init returns true on failure. A size that SurfaceByteSize rejects returns before Reset, so the
  // current pixels are kept; a failed allocation after Reset leaves the surface empty.
  if (SurfaceByteSize(newWidth, newHeight, newFormat, bytes)) return true;
  Reset();
  owned = COwnedPixels(static_cast<uint8_t*>(os::AllocatePixelBlock(bytes)), CPixelBlockFree{bytes});
  if (!owned) return true;
  pixels = owned.get();
  width = newWidth;
  height = newHeight;
  format = newFormat;
  // The overwrite flag only steers this call and is never stored.
  flags = newFlags & ~kSurfaceOverwrite;
  pitch = static_cast<size_t>(width) * static_cast<size_t>(BytesPerPixel(format));
  if (newFlags & kSurfaceOverwrite) return false;
  if (format == kPixelFormatRgb)
    Fill(kOpaqueAlpha);
  else
    std::memset(pixels, 0, bytes);
  return false;
}

void CSurface::UseExternalPixels(uint8_t* memory, int32_t newWidth, int32_t newHeight, int newFormat) {
  Reset();
  size_t bytes = 0;
  // Reset comes first, so null memory or a rejected size leaves the surface empty; owned stays
  // null, so this memory is never freed here.
  if (!memory || SurfaceByteSize(newWidth, newHeight, newFormat, bytes)) return;
  pixels = memory;
  width = newWidth;
  height = newHeight;
  format = newFormat;
  pitch = static_cast<size_t>(width) * static_cast<size_t>(BytesPerPixel(format));
}

uint8_t* CSurface::GetLine(int32_t y) {
  if (!pixels || y < 0 || y >= height) return nullptr;
  return pixels + static_cast<size_t>(y) * pitch;
}

int64_t CSurface::GetPixel(const IPoint& point) {
  int32_t x = point.GetX();
  uint8_t* row = GetLine(point.GetY());
  if (!row || x < 0 || x >= width) return -1;
  if (format == kPixelFormat8) return row[x];
  const uint8_t* p = row + static_cast<size_t>(x) * 4;
  // Bytes are put together as a little-endian word, so the value does not depend on host byte
  // order; the -1 above marks a point off the surface.
  uint32_t word = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                  static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  if (format == kPixelFormatRgb) word |= kOpaqueAlpha;
  return static_cast<int64_t>(word);
}

void CSurface::Fill(uint32_t value) {
  if (!pixels) return;
  if (format == kPixelFormat8) {
    std::memset(pixels, static_cast<int>(value & 0xFF), GetByteSize());
    return;
  }
  // Rgb pixels are always written with the opaque alpha bits, matching what GetPixel reports.
  if (format == kPixelFormatRgb) value |= kOpaqueAlpha;
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = pixels + static_cast<size_t>(y) * pitch;
    for (int32_t x = 0; x < width; ++x, p += 4) std::memcpy(p, bytes, 4);
  }
}

void CSurface::Clear() {
  if (pixels) std::memset(pixels, 0, GetByteSize());
}

std::shared_ptr<ISurface> CSurfaceFactory::Create() { return std::make_shared<CSurface>(); }

}  // namespace corvane

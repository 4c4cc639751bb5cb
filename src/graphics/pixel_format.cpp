/*
 * Computes a surface's byte size. It refuses invalid formats, sides outside 1..kMaxSurfaceSide and
 * products that overflow size_t, and it sets bytes only on success.
 */
#include "graphics/pixel_format.h"

namespace corvane {

bool SurfaceByteSize(int32_t width, int32_t height, int format, size_t& bytes) {
  if (!IsValidPixelFormat(format)) return true;
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return true;
  size_t rowBytes = 0;
  size_t total = 0;
  if (__builtin_mul_overflow(static_cast<size_t>(width), static_cast<size_t>(BytesPerPixel(format)), &rowBytes)) return true;
  if (__builtin_mul_overflow(rowBytes, static_cast<size_t>(height), &total)) return true;
  bytes = total;
  return false;
}

}  // namespace corvane

#pragma once
// The three pixel formats every image of the engine uses. A 32-bit pixel is
// the little-endian word 0xAARRGGBB: bytes blue, green, red, alpha in memory.
// Rows are stored top row first.
#include <cstddef>
#include <cstdint>

namespace corvane {

enum EPixelFormat : int {
  kPixelFormat8 = 0,     // one byte: alpha of masks, grey of rule images
  kPixelFormatRgb = 1,   // 32-bit colour, alpha byte always reads as 255
  kPixelFormatArgb = 2,  // 32-bit colour with straight (not premultiplied) alpha
};

// Largest accepted side of any surface. Image headers are checked against it
// before anything is decoded, so a forged header cannot ask for gigabytes.
inline constexpr int32_t kMaxSurfaceSide = 16384;

// Alpha byte of opaque pixels, and the mask that makes a word opaque.
inline constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

inline bool IsValidPixelFormat(int format) { return format >= kPixelFormat8 && format <= kPixelFormatArgb; }

// 1 for format 0, 4 for the others (0 for an invalid format).
inline int BytesPerPixel(int format) {
  if (!IsValidPixelFormat(format)) return 0;
  return format == kPixelFormat8 ? 1 : 4;
}

// Byte size of a width x height surface, computed in size_t. Returns true
// (failure) for an invalid format, a side of 0 or less, a side above
// kMaxSurfaceSide, or a product that does not fit.
bool SurfaceByteSize(int32_t width, int32_t height, int format, size_t& bytes);

}  // namespace corvane

/*
 * Copies a FreeType glyph bitmap into a caller's buffer as top-first rows, expanding packed 1-, 2-
 * and 4-bit coverage to one byte per pixel and unpremultiplying colour pixels; a true return means
 * the bitmap was refused.
 */
#include "text/free_type_bitmap.h"

#include <algorithm>

namespace corvane {

bool CopyFreeTypeBitmap(const FT_Bitmap& bitmap, std::vector<uint8_t>& out, int32_t& bytesPerPixel) {
  const int64_t width = bitmap.width;
  const int64_t rows = bitmap.rows;
  if (width > kMaxGlyphSide || rows > kMaxGlyphSide) return true;
  bytesPerPixel = 1;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_GRAY2:
    case FT_PIXEL_MODE_GRAY4:
      break;
    case FT_PIXEL_MODE_BGRA:
      bytesPerPixel = 4;
      break;
    default:
      // An unknown mode is refused only when it has pixels; an empty bitmap of any mode yields an
      // empty output.
      if (width != 0 && rows != 0) return true;
  }
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
  out.assign(stride * static_cast<size_t>(rows), 0);
  if (width == 0 || rows == 0 || !bitmap.buffer) return false;
  const int64_t pitch = bitmap.pitch;
  const size_t absPitch = static_cast<size_t>(pitch < 0 ? -pitch : pitch);
  // A bitmap row must hold its pixels.
  const size_t needed = bitmap.pixel_mode == FT_PIXEL_MODE_MONO    ? static_cast<size_t>((width + 7) / 8)
                        : bitmap.pixel_mode == FT_PIXEL_MODE_GRAY2 ? static_cast<size_t>((width + 3) / 4)
                        : bitmap.pixel_mode == FT_PIXEL_MODE_GRAY4 ? static_cast<size_t>((width + 1) / 2)
                                                                   : stride;
  // Packed modes need fewer bytes per row than the output, so a MONO row of 10 pixels needs 2
  // bytes; a refusal here leaves out already zero-filled.
  if (absPitch < needed) return true;
  for (int64_t r = 0; r < rows; ++r) {
    // Rows go down memory with a positive pitch; with a negative one the
    // buffer starts at the bottom row.
    const size_t rowIndex = static_cast<size_t>(pitch >= 0 ? r : rows - 1 - r);
    const uint8_t* src = bitmap.buffer + rowIndex * absPitch;
    uint8_t* dst = out.data() + stride * static_cast<size_t>(r);
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        // The leftmost pixel is the byte's top bit, so c = 10 reads byte 1 under mask 0x20.
        for (int64_t c = 0; c < width; ++c) dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
        break;
      case FT_PIXEL_MODE_GRAY: {
        // Levels run from 0 to num_grays - 1 and are stretched to 0-255; a num_grays of 0 or 1 is
        // taken as 256 levels.
        const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
        for (int64_t c = 0; c < width; ++c) dst[c] = static_cast<uint8_t>(std::min(255, src[c] * 255 / grays));
        break;
      }
      case FT_PIXEL_MODE_GRAY2:
        // Four pixels per byte with the leftmost in the top two bits; levels 0-3 times 85 reach
        // 255.
        for (int64_t c = 0; c < width; ++c)
          dst[c] = static_cast<uint8_t>(((src[c >> 2] >> (6 - 2 * (c & 3))) & 3) * 85);
        break;
      case FT_PIXEL_MODE_GRAY4:
        // Two pixels per byte with the left one in the high nibble; 15 times 17 gives 255.
        for (int64_t c = 0; c < width; ++c)
          dst[c] = static_cast<uint8_t>(((src[c >> 1] >> (4 - 4 * (c & 1))) & 15) * 17);
        break;
      case FT_PIXEL_MODE_BGRA:
        // FreeType's colour glyphs are premultiplied; cells take straight colour.
        for (int64_t c = 0; c < width; ++c) {
          const uint8_t* p = src + c * 4;
          uint8_t* q = dst + c * 4;
          const int a = p[3];
          // Each colour is divided back by alpha, so blue 64 at alpha 128 becomes 127; fully
          // transparent pixels become black.
          for (int k = 0; k < 3; ++k) q[k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, p[k] * 255 / a));
          q[3] = static_cast<uint8_t>(a);
        }
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace corvane

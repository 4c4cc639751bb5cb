#pragma once
// FreeType's rendered bitmaps in the one layout the glyph cells read: rows
// top first, one coverage byte (0-255) or four bytes B, G, R, A (straight
// alpha) per pixel, whatever the bitmap's pixel mode and row order.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace corvane {

// Glyph bitmaps larger than this on a side are refused: no message font
// gets near it, and a hostile font cannot make us allocate gigabytes.
inline constexpr int32_t kMaxGlyphSide = 2048;

// True for a bitmap too large or in a mode we never ask for (sub-pixel).
bool CopyFreeTypeBitmap(const FT_Bitmap& bitmap, std::vector<uint8_t>& out, int32_t& bytesPerPixel);

}  // namespace corvane

#pragma once
// Draws one character into its cell of the glyph atlas: the shadow, the
// outline, the character itself, and the underline and strikeout rows.
// Cells are 32-bit B, G, R, A and start fully transparent.
#include <cstddef>
#include <cstdint>

#include "text/font.h"

namespace corvane {

struct CGlyphCellStyle {
  bool shadow = false;
  bool outline = false;
  bool underline = false;
  bool strikeout = false;
  int32_t color = 0xFFFFFF;  // 0xRRGGBB
  int32_t shadowColor = 0;
  int32_t outlineColor = 0;
  int32_t underlinePosition = 0;  // rows from the top of the glyph's cell
  int32_t underlineSize = 0;
  int32_t strikeoutPosition = 0;
  int32_t strikeoutSize = 0;
};

// cell points at the cell's top-left pixel, rows pitch bytes apart; the
// cell is width x height pixels. Nothing outside it is touched.
void PaintGlyphCell(uint8_t* cell, size_t pitch, int32_t width, int32_t height, const CGlyphBitmap& glyph,
                    const CGlyphCellStyle& style);

}  // namespace corvane

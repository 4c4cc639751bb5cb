// Glyph cells for each style: where the shadow, outline and character land
// and how they blend, worked out by hand from the blend rules.
#include "text/glyph_cell_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace corvane {
namespace {

struct CPixel {
  int32_t x, y;
  int b, g, r, a;
};

struct CCellCase {
  std::string name;
  CGlyphCellStyle style;
  int32_t bitmapWidth, bitmapRows, bitmapX, bitmapY;
  std::vector<uint8_t> coverage;
  int32_t cellWidth, cellHeight;
  std::vector<CPixel> expected;  // every other pixel stays transparent
};

CGlyphCellStyle Style(bool shadow, bool outline, int32_t color, int32_t shadowColor = 0, int32_t outlineColor = 0) {
  CGlyphCellStyle s;
  s.shadow = shadow;
  s.outline = outline;
  s.color = color;
  s.shadowColor = shadowColor;
  s.outlineColor = outlineColor;
  return s;
}

std::vector<uint8_t> Paint(const CCellCase& c) {
  std::vector<uint8_t> cell(static_cast<size_t>(c.cellWidth * c.cellHeight * 4), 0);
  CGlyphBitmap g;
  g.bits = c.coverage.data();
  g.width = c.bitmapWidth;
  g.rows = c.bitmapRows;
  g.pitch = c.bitmapWidth;
  g.x = c.bitmapX;
  g.y = c.bitmapY;
  PaintGlyphCell(cell.data(), static_cast<size_t>(c.cellWidth) * 4, c.cellWidth, c.cellHeight, g, c.style);
  return cell;
}

TEST(GlyphCellPainter, StylesPlaceAndBlendAsTheRulesSay) {
  const std::vector<CCellCase> cases = {
      // "When neither was drawn the pixel is written directly: for 1-byte
      // pixels B, G, R = the text colour and A = a".
      {"plain", Style(false, false, 0xFF8000), 2, 1, 1, 1, {255, 128}, 4, 3,
       {{1, 1, 0, 128, 255, 255}, {2, 1, 0, 128, 255, 128}}},
      // The shadow one pixel down and right, the character over it.
      {"shadow", Style(true, false, 0xFFFFFF), 1, 1, 0, 0, {255}, 2, 2,
       {{0, 0, 255, 255, 255, 255}, {1, 1, 0, 0, 0, 255}}},
      // Partial alpha over partial alpha: multiplied back by 255 / new alpha
      // (the integer new alpha / 255 would be 0 here).
      {"shadow partial", Style(true, false, 0xFFFFFF), 2, 2, 0, 0, {128, 128, 128, 128}, 3, 3,
       {{0, 0, 253, 253, 253, 128},
        {1, 0, 253, 253, 253, 128},
        {0, 1, 253, 253, 253, 128},
        {1, 1, 169, 169, 169, 191},
        {2, 1, 0, 0, 0, 128},
        {1, 2, 0, 0, 0, 128},
        {2, 2, 0, 0, 0, 128}}},
      // The outline grows the glyph by a pixel on every side; the character
      // sits one pixel in.
      {"outline", Style(false, true, 0xFFFFFF, 0, 0x0000FF), 1, 1, 0, 0, {200}, 3, 3,
       {{0, 0, 199, 0, 0, 200},
        {1, 0, 199, 0, 0, 200},
        {2, 0, 199, 0, 0, 200},
        {0, 1, 199, 0, 0, 200},
        {1, 1, 253, 209, 209, 242},
        {2, 1, 199, 0, 0, 200},
        {0, 2, 199, 0, 0, 200},
        {1, 2, 199, 0, 0, 200},
        {2, 2, 199, 0, 0, 200}}},
      // Both: the cell is 3 larger than advance and height, the character at
      // (1, 1), the shadow at (3, 3) under the outline's blend.
      {"shadow and outline", Style(true, true, 0xFFFFFF, 0xFF0000, 0x00FF00), 1, 1, 0, 0, {255}, 5, 5,
       {{0, 0, 0, 254, 0, 255},
        {1, 0, 0, 254, 0, 255},
        {2, 0, 0, 254, 0, 255},
        {0, 1, 0, 254, 0, 255},
        {1, 1, 255, 255, 255, 255},
        {2, 1, 0, 254, 0, 255},
        {0, 2, 0, 254, 0, 255},
        {1, 2, 0, 254, 0, 255},
        {2, 2, 0, 254, 0, 255},
        {3, 3, 0, 0, 253, 254}}},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> cell = Paint(c);
    std::vector<uint8_t> want(cell.size(), 0);
    for (const CPixel& p : c.expected) {
      uint8_t* q = &want[static_cast<size_t>((p.y * c.cellWidth + p.x) * 4)];
      q[0] = static_cast<uint8_t>(p.b);
      q[1] = static_cast<uint8_t>(p.g);
      q[2] = static_cast<uint8_t>(p.r);
      q[3] = static_cast<uint8_t>(p.a);
    }
    for (int32_t y = 0; y < c.cellHeight; ++y)
      for (int32_t x = 0; x < c.cellWidth; ++x)
        for (int k = 0; k < 4; ++k) {
          const size_t i = static_cast<size_t>((y * c.cellWidth + x) * 4 + k);
          EXPECT_EQ(cell[i], want[i]) << c.name << " at (" << x << ", " << y << ") byte " << k;
        }
  }
}

TEST(GlyphCellPainter, LinesAreClippedToTheCell) {
  // Underline rows 2-6 in a 3 x 4 cell: only rows 2 and 3 exist; strikeout
  // from row -1 for 2 rows: only row 0. Nothing is written past the cell.
  CGlyphCellStyle style = Style(false, false, 0x102030);
  style.underline = true;
  style.underlinePosition = 2;
  style.underlineSize = 5;
  style.strikeout = true;
  style.strikeoutPosition = -1;
  style.strikeoutSize = 2;
  std::vector<uint8_t> memory(3 * 6 * 4, 0xEE);  // a guard row above and below
  uint8_t* cell = memory.data() + 3 * 4;
  std::fill(cell, cell + 3 * 4 * 4, 0);
  CGlyphBitmap empty;
  PaintGlyphCell(cell, 3 * 4, 3, 4, empty, style);
  for (int32_t row = -1; row < 5; ++row)
    for (int32_t x = 0; x < 3; ++x) {
      const uint8_t* p = cell + row * 12 + x * 4;
      if (row < 0 || row > 3) {
        EXPECT_EQ(p[3], 0xEE) << "guard row " << row;
      } else if (row == 1) {
        EXPECT_EQ(p[3], 0) << "row 1 has no line";
      } else {
        EXPECT_EQ(p[0], 0x30);
        EXPECT_EQ(p[1], 0x20);
        EXPECT_EQ(p[2], 0x10);
        EXPECT_EQ(p[3], 255) << "row " << row;
      }
    }
}

TEST(GlyphCellPainter, ColourGlyphsKeepTheirColours) {
  const std::array<uint8_t, 8> pixels = {10, 20, 30, 40, 50, 60, 70, 255};
  CGlyphBitmap g;
  g.bits = pixels.data();
  g.width = 2;
  g.rows = 1;
  g.bytesPerPixel = 4;
  g.pitch = 8;
  std::vector<uint8_t> cell(2 * 4, 0);
  PaintGlyphCell(cell.data(), 8, 2, 1, g, Style(false, false, 0xFFFFFF));
  EXPECT_EQ(cell, std::vector<uint8_t>(pixels.begin(), pixels.end()));
  // Over an outline the glyph's own colour blends in, not the text colour.
  std::vector<uint8_t> outlined(4 * 3 * 4, 0);
  PaintGlyphCell(outlined.data(), 16, 4, 3, g, Style(false, true, 0xFFFFFF, 0, 0x000000));
  const uint8_t* p = &outlined[(1 * 4 + 2) * 4];  // the opaque pixel, one in
  EXPECT_EQ(p[0], 50);
  EXPECT_EQ(p[1], 60);
  EXPECT_EQ(p[2], 70);
  EXPECT_EQ(p[3], 255);
}

}  // namespace
}  // namespace corvane

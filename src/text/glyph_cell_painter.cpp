#include "text/glyph_cell_painter.h"

#include <algorithm>
#include <vector>

namespace corvane {

namespace {

struct CColor {
  int r, g, b;
};

CColor Split(int32_t rgb) { return {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}; }

class CCell {
 public:
  CCell(uint8_t* cell, size_t pitch, int32_t width, int32_t height)
      : cell(cell), pitch(pitch), width(width), height(height) {}
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t* At(int32_t x, int32_t y) const { return cell + pitch * static_cast<size_t>(y) + static_cast<size_t>(x) * 4; }
  // Colour c at coverage a, the colour scaled by the coverage: the shadow
  // and outline passes, which the character is then blended over.
  void Write(int32_t x, int32_t y, CColor c, int a) const {
    if (!Inside(x, y)) return;
    uint8_t* p = At(x, y);
    p[0] = static_cast<uint8_t>((c.b * a) >> 8);
    p[1] = static_cast<uint8_t>((c.g * a) >> 8);
    p[2] = static_cast<uint8_t>((c.r * a) >> 8);
    p[3] = static_cast<uint8_t>(a);
  }
  // count rows from first, across the whole width, in c at full alpha;
  // rows outside the cell are skipped.
  void FillRows(int32_t first, int32_t count, CColor c) const {
    for (int32_t row = std::max(first, 0); row < first + count && row < height; ++row)
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* p = At(x, row);
        p[0] = static_cast<uint8_t>(c.b);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.r);
        p[3] = 255;
      }
  }
  int32_t Width() const { return width; }
  int32_t Height() const { return height; }

 private:
  uint8_t* cell;
  size_t pitch;
  int32_t width;
  int32_t height;
};

// The coverage of a bitmap pixel: the byte, or the alpha of a colour pixel.
int Coverage(const CGlyphBitmap& g, int32_t column, int32_t row) {
  const uint8_t* line = g.bits + static_cast<size_t>(g.pitch) * static_cast<size_t>(row);
  return g.bytesPerPixel == 4 ? line[column * 4 + 3] : line[column];
}

}  // namespace

void PaintGlyphCell(uint8_t* cellBits, size_t pitch, int32_t width, int32_t height, const CGlyphBitmap& g,
                    const CGlyphCellStyle& style) {
  if (!cellBits || width <= 0 || height <= 0) return;
  const CCell cell(cellBits, pitch, width, height);
  const int32_t o = style.outline ? 1 : 0;
  const bool hasBits = g.bits && g.width > 0 && g.rows > 0 && g.pitch >= g.width * g.bytesPerPixel;

  if (style.shadow) {
    const CColor c = Split(style.shadowColor);
    if (hasBits)
      for (int32_t row = 0; row < g.rows; ++row)
        for (int32_t column = 0; column < g.width; ++column)
          cell.Write(g.x + 1 + 2 * o + column, g.y + 1 + 2 * o + row, c, Coverage(g, column, row));
    if (style.underline) cell.FillRows(style.underlinePosition + 1 + 2 * o, style.underlineSize, c);
    if (style.strikeout) cell.FillRows(style.strikeoutPosition + 1 + 2 * o, style.strikeoutSize, c);
  }

  if (style.outline) {
    // The glyph grown by one pixel on every side: each inked pixel raises
    // the 3 x 3 square around its place in the cell (one pixel in).
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    auto raise = [&](int32_t x, int32_t y, int a) {
      if (!cell.Inside(x, y)) return;
      uint8_t& m = mask[static_cast<size_t>(y) * width + x];
      m = static_cast<uint8_t>(std::max<int>(m, a));
    };
    if (hasBits)
      for (int32_t row = 0; row < g.rows; ++row)
        for (int32_t column = 0; column < g.width; ++column) {
          const int a = Coverage(g, column, row);
          if (a == 0) continue;
          for (int32_t dy = 0; dy < 3; ++dy)
            for (int32_t dx = 0; dx < 3; ++dx) raise(g.x + column + dx, g.y + row + dy, a);
        }
    auto lineRows = [&](int32_t first, int32_t count) {
      for (int32_t row = first; row < first + count; ++row)
        for (int32_t r : {row, row + 2})
          for (int32_t x = 0; x < width; ++x) raise(x, r, 255);
    };
    if (style.underline) lineRows(style.underlinePosition, style.underlineSize);
    if (style.strikeout) lineRows(style.strikeoutPosition, style.strikeoutSize);
    const CColor c = Split(style.outlineColor);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const int m = mask[static_cast<size_t>(y) * width + x];
        if (!style.shadow) {
          cell.Write(x, y, c, m);
          continue;
        }
        uint8_t* p = cell.At(x, y);
        p[0] = static_cast<uint8_t>(c.b * m / 256 + ((p[0] * (255 - m)) >> 8));
        p[1] = static_cast<uint8_t>(c.g * m / 256 + ((p[1] * (255 - m)) >> 8));
        p[2] = static_cast<uint8_t>(c.r * m / 256 + ((p[2] * (255 - m)) >> 8));
        p[3] = static_cast<uint8_t>(m + (((255 - m) * p[3]) >> 8));
      }
  }

  const CColor text = Split(style.color);
  if (hasBits) {
    const bool blend = style.shadow || style.outline;
    for (int32_t row = 0; row < g.rows; ++row) {
      const uint8_t* line = g.bits + static_cast<size_t>(g.pitch) * static_cast<size_t>(row);
      for (int32_t column = 0; column < g.width; ++column) {
        const int32_t x = g.x + o + column;
        const int32_t y = g.y + o + row;
        if (!cell.Inside(x, y)) continue;
        uint8_t* p = cell.At(x, y);
        // A colour glyph brings its own colour.
        CColor c = text;
        int a;
        if (g.bytesPerPixel == 4) {
          const uint8_t* q = line + column * 4;
          c = CColor{q[2], q[1], q[0]};
          a = q[3];
        } else {
          a = line[column];
        }
        if (!blend) {
          // Alone in its cell the character keeps its full colour and the
          // coverage goes into alpha only: the cell is drawn with straight
          // alpha, and scaling the colour as well would darken every edge
          // a second time (grey halos on light backgrounds).
          p[0] = static_cast<uint8_t>(c.b);
          p[1] = static_cast<uint8_t>(c.g);
          p[2] = static_cast<uint8_t>(c.r);
          p[3] = static_cast<uint8_t>(a);
          continue;
        }
        const int newA = a + (((255 - a) * p[3]) >> 8);
        if (newA == 0) continue;
        if (newA == 255) {
          p[0] = static_cast<uint8_t>(c.b);
          p[1] = static_cast<uint8_t>(c.g);
          p[2] = static_cast<uint8_t>(c.r);
        } else {
          // Over the shadow or outline below it, back to straight colour:
          // multiply by 255 / newA (dividing by newA / 255 in integers
          // would divide by zero for every partial alpha).
          auto over = [&](int channel, int old) {
            const int premultiplied = channel * a / 256 + ((old * (255 - a)) >> 8);
            return static_cast<uint8_t>(std::min(255, premultiplied * 255 / newA));
          };
          p[0] = over(c.b, p[0]);
          p[1] = over(c.g, p[1]);
          p[2] = over(c.r, p[2]);
        }
        p[3] = static_cast<uint8_t>(newA);
      }
    }
  }
  if (style.underline) cell.FillRows(style.underlinePosition + o, style.underlineSize, text);
  if (style.strikeout) cell.FillRows(style.strikeoutPosition + o, style.strikeoutSize, text);
}

}  // namespace corvane

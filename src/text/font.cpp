/*
 * Moves a glyph bitmap to non-negative offsets and grows its cell to hold it.
 */
#include "text/font.h"

#include <algorithm>

namespace corvane {

void CGlyphBitmap::ClampToCell() {
  x = std::max(x, 0);
  y = std::max(y, 0);
  advance = std::max(advance, x + width);
  height = std::max(height, y + rows);
}

}  // namespace corvane

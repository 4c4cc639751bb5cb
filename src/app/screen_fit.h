#pragma once
// How the logical screen (ini.Width x ini.Height) sits in a client area of
// any size: one uniform scale, an offset, and the letterbox bars around it.
#include <cstdint>

namespace corvane {

class ISurface;

struct CBarRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const CBarRect&) const = default;
};

struct CScreenFit {
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  // Letterbox bars in client pixels: none, or two (above and below, or left
  // and right).
  int32_t barCount = 0;
  CBarRect bars[2];
};

// sideCut: fill the client area and cut off the overflow instead of showing
// bars. Returns true (and leaves fit alone) when any size is zero or
// negative, as for a minimised window; the previous fit stays valid then.
bool ComputeScreenFit(int32_t clientWidth, int32_t clientHeight, int32_t logicalWidth, int32_t logicalHeight,
                      bool sideCut, CScreenFit& fit);

// Tiles the side picture over a bar surface: bar row i is picture row
// i modulo the picture height, repeated from the left edge and cut at the
// right. Both must be 32-bit surfaces; an empty picture leaves the bar as it
// is (black).
void TileSidePicture(ISurface& picture, ISurface& bar);

}  // namespace corvane

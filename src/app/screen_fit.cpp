/*
 * Fits the logical screen into a client area with one uniform scale and a centring offset, and
 * tiles a side picture over a bar surface. ComputeScreenFit fills a CScreenFit whose scale,
 * offsets and up to two bar rectangles the renderer follows; TileSidePicture copies picture rows
 * into a 32-bit bar surface.
 */
#include "app/screen_fit.h"

#include <cmath>
#include <cstring>

#include "graphics/surface.h"

namespace corvane {

bool ComputeScreenFit(int32_t clientWidth, int32_t clientHeight, int32_t logicalWidth, int32_t logicalHeight,
                      bool sideCut, CScreenFit& fit) {
  if (clientWidth <= 0 || clientHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return true;
  const float w = static_cast<float>(clientWidth);
  const float h = static_cast<float>(clientHeight);
  const float sx = w / static_cast<float>(logicalWidth);
  const float sy = h / static_cast<float>(logicalHeight);
  CScreenFit result;
  // Equal ratios need no offset and no bars, so the defaults of CScreenFit stay.
  if (sx == sy) {
    result.scale = sx;
  } else if (sideCut) {
    // Cutting takes the larger ratio, so the screen covers the client area and one offset goes
    // negative: 1000x600 for 800x600 gives scale 1.25 and offsetY (600 - 750) / 2 = -75.
    result.scale = sx > sy ? sx : sy;
    result.offsetX = (w - result.scale * static_cast<float>(logicalWidth)) / 2.0f;
    result.offsetY = (h - result.scale * static_cast<float>(logicalHeight)) / 2.0f;
  } else if (sx < sy) {
    // Full width, centred vertically: bars above and below.
    result.scale = sx;
    result.offsetY = (h - sx * static_cast<float>(logicalHeight)) / 2.0f;
    // The bar height is the offset rounded to whole pixels; the second bar ends at the bottom
    // edge.
    const int32_t bar = static_cast<int32_t>(std::lround(result.offsetY));
    result.barCount = 2;
    result.bars[0] = {0, 0, clientWidth, bar};
    result.bars[1] = {0, clientHeight - bar, clientWidth, bar};
  } else {
    // Bars left and right: 1000x600 for 800x600 gives scale 1.0, offsetX 100 and bars 100 pixels
    // wide at x 0 and x 900.
    result.scale = sy;
    result.offsetX = (w - sy * static_cast<float>(logicalWidth)) / 2.0f;
    const int32_t bar = static_cast<int32_t>(std::lround(result.offsetX));
    result.barCount = 2;
    result.bars[0] = {0, 0, bar, clientHeight};
    result.bars[1] = {clientWidth - bar, 0, bar, clientHeight};
  }
  fit = result;
  return false;
}

void TileSidePicture(ISurface& picture, ISurface& bar) {
  const int32_t pw = picture.GetWidth();
  const int32_t ph = picture.GetHeight();
  const int32_t bw = bar.GetWidth();
  const int32_t bh = bar.GetHeight();
  if (pw <= 0 || ph <= 0 || bw <= 0 || bh <= 0) return;
  if (picture.GetBytesPerPixel() != 4 || bar.GetBytesPerPixel() != 4) return;
  picture.Lock();
  bar.Lock();
  for (int32_t y = 0; y < bh; ++y) {
    // Picture rows repeat: with a 100-row picture, bar row 250 reads picture row 50.
    const uint8_t* source = picture.GetLine(y % ph);
    uint8_t* target = bar.GetLine(y);
    // A missing line stops the copy but still reaches the unlocks below.
    if (!source || !target) break;
    for (int32_t x = 0; x < bw; x += pw) {
      // Each pass copies at most one picture row; a 250-pixel bar with a 100-pixel picture copies
      // 100, 100 and 50 pixels.
      const int32_t run = bw - x < pw ? bw - x : pw;
      std::memcpy(target + static_cast<size_t>(x) * 4, source, static_cast<size_t>(run) * 4);
    }
  }
  bar.Unlock();
  picture.Unlock();
}

}  // namespace corvane

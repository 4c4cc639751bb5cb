/*
 * Turns a screen fit into the core's screen transform and side panels. Up to two non-empty bars
 * share one surface sized to the largest bar width and height. The surface is filled with zero and
 * tiled with the side picture when there is one.
 */
#include "app/graphics_window_link.h"

#include <algorithm>
#include <vector>

#include "graphics/pixel_format.h"

namespace corvane {

void CGraphicsWindowLink::SetScreenFit(const CScreenFit& fit) {
  core.SetScreenTransform(fit.scale, fit.offsetX, fit.offsetY);
  std::vector<CRect> bars;
  int32_t width = 0;
  int32_t height = 0;
  // Only the first two bars are read, whatever barCount says, and bars with no area are skipped.
  for (int32_t i = 0; i < fit.barCount && i < 2; ++i) {
    const CBarRect& bar = fit.bars[i];
    if (bar.width <= 0 || bar.height <= 0) continue;
    bars.emplace_back(bar.x, bar.y, bar.width, bar.height, true);
    width = std::max(width, bar.width);
    height = std::max(height, bar.height);
  }
  if (bars.empty()) {
    core.SetSidePanels({}, nullptr);
    return;
  }
  // One surface serves both bars; each panel clips it to its own size.
  std::shared_ptr<ISurface> surface = core.SurfaceFactory().Create();
  // A true result from Init is treated as failure. Then, as with no bars, the panels are cleared
  // rather than left from an earlier fit.
  if (!surface || surface->Init(width, height, kPixelFormatRgb, 0)) {
    core.SetSidePanels({}, nullptr);
    return;
  }
  surface->Lock();
  // Filled with zero so that, without a side picture, the bars are plain black.
  surface->Fill(0);
  surface->Unlock();
  if (const std::shared_ptr<ISurface>& picture = core.SidePicture()) TileSidePicture(*picture, *surface);
  core.SetSidePanels(bars, std::move(surface));
}

}  // namespace corvane

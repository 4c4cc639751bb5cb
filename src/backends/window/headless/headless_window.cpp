/*
 * Records the geometry a real window would take, fitted into the desktop size given at
 * construction.
 */
#include "backends/window/headless/headless_window.h"

namespace corvane {

bool CHeadlessWindow::Create(const CWindowRequest& request) {
  auto placement = PlaceWindowWithFitRetry(request.x, request.y, request.clientWidth, request.clientHeight,
                                           desktopWidth, desktopHeight, CFrameExtents{});
  // True means failure here: a request that cannot be placed leaves the window uncreated and its
  // geometry unchanged.
  if (!placement) return true;
  x = placement->x;
  y = placement->y;
  clientWidth = placement->clientWidth;
  clientHeight = placement->clientHeight;
  aspectRatio = static_cast<float>(clientWidth) / static_cast<float>(clientHeight);
  style = request.style;
  title = request.title;
  fullScreen = false;
  created = true;
  return false;
}

void CHeadlessWindow::SetClientSize(int32_t width, int32_t height) {
  // Sizes of zero or less are ignored, and aspectRatio keeps its value from Create.
  if (width > 0 && height > 0) {
    clientWidth = width;
    clientHeight = height;
  }
}

}  // namespace corvane

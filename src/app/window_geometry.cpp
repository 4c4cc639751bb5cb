/*
 * Decides where the main window goes and what client size it gets. PlaceWindow checks a requested
 * size against the desktop, FitToDesktop shrinks a request to the largest size of its aspect ratio
 * that fits, and PlaceWindowWithFitRetry chains the two. CorrectAspectResize restores a fixed
 * aspect ratio after the user drags the window's size.
 */
#include "app/window_geometry.h"

#include <cmath>

namespace corvane {

std::optional<CWindowPlacement> PlaceWindow(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight,
                                            int32_t desktopWidth, int32_t desktopHeight,
                                            const CFrameExtents& frame) {
  int64_t outerWidth = desktopWidth;
  int64_t outerHeight = desktopHeight;
  if (clientWidth != 0 || clientHeight != 0) {
    if (clientWidth < 0 || clientHeight < 0) return std::nullopt;
    // The sums run in 64 bits so a client size near INT32_MAX plus the frame cannot overflow
    // before the comparison with the desktop.
    outerWidth = int64_t{clientWidth} + frame.Width();
    outerHeight = int64_t{clientHeight} + frame.Height();
  } else {
    // The whole desktop is the outer rectangle; the client is what the frame leaves.
    clientWidth = desktopWidth - frame.Width();
    clientHeight = desktopHeight - frame.Height();
    if (clientWidth <= 0 || clientHeight <= 0) return std::nullopt;
  }
  if (outerWidth > desktopWidth || outerHeight > desktopHeight) return std::nullopt;
  CWindowPlacement placement;
  // Centring is on the outer rectangle: 800x600 with a 2x31 frame on 1920x1080 is 802x631 outer,
  // at x 559 and y 224 (integer halves).
  placement.x = x == kCentredPosition ? static_cast<int32_t>((desktopWidth - outerWidth) / 2) : x;
  placement.y = y == kCentredPosition ? static_cast<int32_t>((desktopHeight - outerHeight) / 2) : y;
  placement.clientWidth = clientWidth;
  placement.clientHeight = clientHeight;
  return placement;
}

std::optional<CWindowPlacement> FitToDesktop(int32_t clientWidth, int32_t clientHeight, int32_t desktopWidth,
                                             int32_t desktopHeight, const CFrameExtents& frame) {
  const int32_t roomWidth = desktopWidth - frame.Width();
  const int32_t roomHeight = desktopHeight - frame.Height();
  if (clientWidth <= 0 || clientHeight <= 0 || roomWidth <= 0 || roomHeight <= 0) return std::nullopt;
  const double aspect = static_cast<double>(clientWidth) / clientHeight;
  CWindowPlacement placement;
  // A request narrower than the room takes the full room height: 800x600 in 1280x690 of room gives
  // 920x690 at x 180; a wider one takes the full width and is centred down.
  if (aspect < static_cast<double>(roomWidth) / roomHeight) {
    // floor(v + 0.5) rounds halves up.
    placement.clientWidth = static_cast<int32_t>(std::floor(aspect * roomHeight + 0.5));
    placement.clientHeight = roomHeight;
    placement.x = (desktopWidth - placement.clientWidth) / 2;
    placement.y = 0;
  } else {
    placement.clientWidth = roomWidth;
    placement.clientHeight = static_cast<int32_t>(std::floor(roomWidth / aspect + 0.5));
    placement.x = 0;
    placement.y = (desktopHeight - placement.clientHeight) / 2;
  }
  if (placement.clientWidth <= 0 || placement.clientHeight <= 0) return std::nullopt;
  return placement;
}

std::optional<CWindowPlacement> PlaceWindowWithFitRetry(int32_t x, int32_t y, int32_t clientWidth,
                                                        int32_t clientHeight, int32_t desktopWidth,
                                                        int32_t desktopHeight, const CFrameExtents& frame) {
  if (auto placed = PlaceWindow(x, y, clientWidth, clientHeight, desktopWidth, desktopHeight, frame)) return placed;
  auto fitted = FitToDesktop(clientWidth, clientHeight, desktopWidth, desktopHeight, frame);
  if (!fitted) return std::nullopt;
  // The retry takes the fitted position as well, so the requested x and y only count when the
  // first placement fits.
  return PlaceWindow(fitted->x, fitted->y, fitted->clientWidth, fitted->clientHeight, desktopWidth, desktopHeight,
                     frame);
}

CAspectResize CorrectAspectResize(int32_t previousWidth, int32_t previousHeight, int32_t width, int32_t height,
                                  float aspectRatio, bool lastHeightDriven) {
  CAspectResize result{width, height, lastHeightDriven};
  // The negated comparison also rejects a NaN ratio, which fails every comparison.
  if (width <= 0 || height <= 0 || !(aspectRatio > 0.0f) || !std::isfinite(aspectRatio)) return result;
  const bool widthChanged = width != previousWidth;
  const bool heightChanged = height != previousHeight;
  if (!widthChanged && !heightChanged) return result;
  // From 800x600 at 4:3, a drag to 820x600 after a width-led step gives 820x615 and keeps the
  // width in the lead.
  const bool widthLeads = lastHeightDriven ? !heightChanged : widthChanged;
  if (widthLeads) {
    result.height = static_cast<int32_t>(std::floor(width / static_cast<double>(aspectRatio) + 0.5));
    result.heightDriven = false;
  } else {
    result.width = static_cast<int32_t>(std::floor(height * static_cast<double>(aspectRatio) + 0.5));
    result.heightDriven = true;
  }
  // A tiny ratio or size can round to 0; each side is kept at least 1 pixel.
  if (result.width < 1) result.width = 1;
  if (result.height < 1) result.height = 1;
  return result;
}

}  // namespace corvane

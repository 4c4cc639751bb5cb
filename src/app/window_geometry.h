#pragma once
// Where a window goes on the desktop and how big it may be. Pure arithmetic,
// shared by every window backend: the window system never refuses a window
// larger than the desktop, so the engine decides itself.
#include <climits>
#include <cstdint>
#include <optional>

namespace corvane {

// x or y given as this value: centre the window on the desktop.
constexpr int32_t kCentredPosition = INT32_MAX;

// The frame around the client area (title bar and borders), in pixels.
struct CFrameExtents {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return left + right; }
  int32_t Height() const { return top + bottom; }
  bool operator==(const CFrameExtents&) const = default;
};

// A window's outer position and its client size.
struct CWindowPlacement {
  int32_t x = 0;
  int32_t y = 0;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool operator==(const CWindowPlacement&) const = default;
};

// Places a window with the given client size: a zero size takes the whole
// desktop; kCentredPosition centres the outer rectangle. Empty when the
// outer size is larger than the desktop in either direction.
std::optional<CWindowPlacement> PlaceWindow(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight,
                                            int32_t desktopWidth, int32_t desktopHeight,
                                            const CFrameExtents& frame);

// The largest client size with the aspect ratio of the request that fits the
// desktop less the frame, centred across and at the top or left edge. Empty
// when the request or the room left is degenerate (a zero side).
std::optional<CWindowPlacement> FitToDesktop(int32_t clientWidth, int32_t clientHeight, int32_t desktopWidth,
                                             int32_t desktopHeight, const CFrameExtents& frame);

// PlaceWindow, and when the window does not fit, once more with the size from
// FitToDesktop. Empty when neither fits.
std::optional<CWindowPlacement> PlaceWindowWithFitRetry(int32_t x, int32_t y, int32_t clientWidth,
                                                        int32_t clientHeight, int32_t desktopWidth,
                                                        int32_t desktopHeight, const CFrameExtents& frame);

// Fixed-aspect resizing. The window system only reports the size a drag
// produced, so the size is corrected afterwards. Whether the width or the
// height leads: while the width led last time, a changed width keeps leading;
// while the height led, an unchanged height hands the lead to the width.
// Dragging a corner (both changed) keeps the previous lead.
struct CAspectResize {
  int32_t width = 0;
  int32_t height = 0;
  bool heightDriven = false;
  bool operator==(const CAspectResize&) const = default;
};
// previous: the client size before the drag; (width, height): after it.
// A zero or negative size (a minimised window) or ratio is left unchanged.
CAspectResize CorrectAspectResize(int32_t previousWidth, int32_t previousHeight, int32_t width, int32_t height,
                                  float aspectRatio, bool lastHeightDriven);

}  // namespace corvane

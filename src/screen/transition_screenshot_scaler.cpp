/*
 * Scales a rectangle of a 32-bit screenshot into a destination surface with 16.16 fixed-point
 * bilinear filtering. ScaleScreenshot checks formats and bounds, then locks both surfaces. Scale
 * halves the source through a temporary surface whenever the output is under half the size on
 * either axis, since a single bilinear pass at that ratio would skip source pixels. Bilinear does
 * the final pass, edge pixels clamped to the rectangle.
 */
#include "screen/transition_screenshot_scaler.h"

#include "render/software_surface.h"

namespace corvane {
namespace {

bool Is32Bit(const ISurface& surface) { return surface.GetBytesPerPixel() == 4; }

// One bilinear pass; the caller has checked every size and bound.
void Bilinear(ISurface& source, int32_t x, int32_t y, int32_t w, int32_t h, ISurface& destination, int32_t width,
              int32_t height) {
  // A 16.16 step: w 1000 into width 500 gives 131070, about two source pixels per output pixel.
  const int64_t stepX = static_cast<int64_t>(w) * 0xFFFF / width;
  const int64_t stepY = static_cast<int64_t>(h) * 0xFFFF / height;
  const int32_t lastX = x + w - 1;
  const int32_t lastY = y + h - 1;
  const bool opaque = destination.GetFormat() == kPixelFormatRgb;
  int64_t fy = static_cast<int64_t>(y) * 65535;
  for (int32_t j = 0; j < height; ++j, fy += stepY) {
    int32_t sy0 = static_cast<int32_t>(fy >> 16);
    if (sy0 > lastY) sy0 = lastY;
    const int32_t sy1 = sy0 + 1 > lastY ? lastY : sy0 + 1;
    // The top 8 bits of the 16-bit fraction give the blend weight, 0 to 255.
    const uint32_t wy = static_cast<uint32_t>((fy >> 8) & 0xFF);
    const uint8_t* row0 = source.GetLine(sy0);
    const uint8_t* row1 = source.GetLine(sy1);
    uint8_t* out = destination.GetLine(j);
    if (!row0 || !row1 || !out) return;
    int64_t fx = static_cast<int64_t>(x) * 65535;
    for (int32_t i = 0; i < width; ++i, fx += stepX) {
      int32_t sx0 = static_cast<int32_t>(fx >> 16);
      if (sx0 > lastX) sx0 = lastX;
      const int32_t sx1 = sx0 + 1 > lastX ? lastX : sx0 + 1;
      const uint32_t wx = static_cast<uint32_t>((fx >> 8) & 0xFF);
      const uint8_t* p00 = row0 + 4 * static_cast<size_t>(sx0);
      const uint8_t* p10 = row0 + 4 * static_cast<size_t>(sx1);
      const uint8_t* p01 = row1 + 4 * static_cast<size_t>(sx0);
      const uint8_t* p11 = row1 + 4 * static_cast<size_t>(sx1);
      uint8_t* d = out + 4 * static_cast<size_t>(i);
      for (int k = 0; k < 4; ++k) {
        uint32_t top = p00[k] * (256 - wx) + p10[k] * wx;
        uint32_t bottom = p01[k] * (256 - wx) + p11[k] * wx;
        // top and bottom are each at most 255 x 256; the second weighting makes the total scale
        // 65536, removed by the shift.
        d[k] = static_cast<uint8_t>((top * (256 - wy) + bottom * wy) >> 16);
      }
      // An RGB destination has no alpha to keep, so its alpha byte is forced opaque.
      if (opaque) d[3] = 0xFF;
    }
  }
}

bool Scale(ISurface& source, int32_t x, int32_t y, int32_t w, int32_t h, ISurface& destination, int32_t width,
           int32_t height) {
  if (w <= 0 || h <= 0 || width < 1 || height < 1) return true;
  // W / w < 0.5, compared without division.
  if (2 * static_cast<int64_t>(width) < w || 2 * static_cast<int64_t>(height) < h) {
    // Rounding up keeps 2 x halfW at least w, so the first recursive call does a single bilinear
    // pass.
    const int32_t halfW = (w + 1) / 2;
    const int32_t halfH = (h + 1) / 2;
    CSurface half;
    if (half.Init(halfW, halfH, source.GetFormat(), kSurfaceOverwrite)) return true;
    if (Scale(source, x, y, w, h, half, halfW, halfH)) return true;
    // The half-size image may still be over twice the target, in which case this call halves it
    // again.
    return Scale(half, 0, 0, halfW, halfH, destination, width, height);
  }
  Bilinear(source, x, y, w, h, destination, width, height);
  return false;
}

}  // namespace

bool ScaleScreenshot(ISurface& source, const CRect& rect, ISurface& destination, int32_t width, int32_t height) {
  if (!Is32Bit(source) || !Is32Bit(destination)) return true;
  const int32_t x = rect.GetX(), y = rect.GetY(), w = rect.GetWidth(), h = rect.GetHeight();
  if (x < 0 || y < 0 || w <= 0 || h <= 0) return true;
  // Widened to 64 bits so that x + w cannot overflow past the bound checks.
  if (static_cast<int64_t>(x) + w > source.GetWidth() || static_cast<int64_t>(y) + h > source.GetHeight()) return true;
  if (width < 1 || height < 1 || destination.GetWidth() < width || destination.GetHeight() < height) return true;
  source.Lock();
  destination.Lock();
  bool failed = Scale(source, x, y, w, h, destination, width, height);
  destination.Unlock();
  source.Unlock();
  return failed;
}

}  // namespace corvane

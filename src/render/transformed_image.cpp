#include "render/transformed_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/pixel_format.h"

namespace corvane {

namespace {

// Screen coordinates beyond this are clamped: far enough out to be off any
// target, near enough that pixel arithmetic cannot overflow.
constexpr double kCoordinateLimit = 1073741824.0;
constexpr int32_t kFixedShift = 16;
constexpr double kFixedOne = 65536.0;

struct CScreenRect {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;  // inclusive
  int64_t bottom = 0;
  int64_t Width() const { return right - left + 1; }
  int64_t Height() const { return bottom - top + 1; }
};

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }  // b > 0

// The steps i in [0, count) with low <= start + i * step < high, which form
// one interval because the position moves linearly.
void StepInterval(int64_t start, int64_t step, int64_t low, int64_t high, int32_t count, int64_t& begin,
                  int64_t& end) {
  if (step == 0) {
    bool inside = start >= low && start < high;
    begin = 0;
    end = inside ? count : 0;
  } else if (step > 0) {
    begin = CeilDiv(low - start, step);
    end = CeilDiv(high - start, step);
  } else {
    begin = FloorDiv(start - high, -step) + 1;
    end = FloorDiv(start - low, -step) + 1;
  }
  begin = std::clamp<int64_t>(begin, 0, count);
  end = std::clamp<int64_t>(end, begin, count);
}

// Bounding box of the mapped centres of the corner pixels of a w x h source.
bool ScreenRectOf(const CMatrix2D& m, int32_t w, int32_t h, CScreenRect& out) {
  const double xs[2] = {0.5, w - 0.5};
  const double ys[2] = {0.5, h - 0.5};
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (double y : ys) {
    for (double x : xs) {
      double sx = double{m.m00} * x + double{m.m01} * y + double{m.m02};
      double sy = double{m.m10} * x + double{m.m11} * y + double{m.m12};
      if (!std::isfinite(sx) || !std::isfinite(sy)) return true;
      if (first || sx < minX) minX = sx;
      if (first || sx > maxX) maxX = sx;
      if (first || sy < minY) minY = sy;
      if (first || sy > maxY) maxY = sy;
      first = false;
    }
  }
  auto toPixel = [](double v) {
    return static_cast<int64_t>(std::floor(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
  };
  out.left = toPixel(minX);
  out.top = toPixel(minY);
  out.right = toPixel(maxX);
  out.bottom = toPixel(maxY);
  return false;
}

// Bilinear weights of the four neighbours for the fractions fx, fy (0-255).
// Each term is shifted on its own, so a weight of 1 contributes nothing and
// an exact pixel position reproduces the pixel.
struct CWeights {
  int32_t w00, w10, w01, w11;
  CWeights(int32_t fx, int32_t fy)
      : w00((((255 - fx) * (256 - fy)) >> 8) + 1),
        w10(((fx * (256 - fy)) >> 8) + 1),
        w01((((255 - fx) * (fy + 1)) >> 8) + 1),
        w11(((fx * (fy + 1)) >> 8) + 1) {}
  int32_t Mix(int32_t b00, int32_t b10, int32_t b01, int32_t b11) const {
    int32_t v = ((b00 * w00) >> 8) + ((b10 * w10) >> 8) + ((b01 * w01) >> 8) + ((b11 * w11) >> 8);
    return v > 255 ? 255 : v;
  }
};

// a x m / 255, rounded.
inline uint8_t MultiplyAlpha(int32_t a, int32_t m) {
  int32_t x = a * m + 128;
  return static_cast<uint8_t>((x + (x >> 8)) >> 8);
}

bool SourceBoundsOf(const CLayer& layer, ISurface& image, CSourceBounds& out) {
  CRect clip = layer.GetClip();
  int64_t imageWidth = image.GetWidth();
  int64_t imageHeight = image.GetHeight();
  if (clip.GetWidth() != 0 && clip.GetHeight() != 0) {
    if (clip.GetWidth() < 0 || clip.GetHeight() < 0) return true;
    out.clipX = clip.GetX();
    out.clipY = clip.GetY();
    out.width = clip.GetWidth();
    out.height = clip.GetHeight();
  } else {
    out.clipX = 0;
    out.clipY = 0;
    out.width = static_cast<int32_t>(imageWidth);
    out.height = static_cast<int32_t>(imageHeight);
  }
  int64_t x0 = std::max<int64_t>(out.clipX, 0);
  int64_t y0 = std::max<int64_t>(out.clipY, 0);
  int64_t x1 = std::min<int64_t>(out.clipX + out.width, imageWidth);
  int64_t y1 = std::min<int64_t>(out.clipY + out.height, imageHeight);
  if (x0 >= x1 || y0 >= y1) return true;
  out.x0 = static_cast<int32_t>(x0);
  out.y0 = static_cast<int32_t>(y0);
  out.x1 = static_cast<int32_t>(x1);
  out.y1 = static_cast<int32_t>(y1);
  return false;
}

}  // namespace

bool CTransformedImage::IsStale(const CLayer& layer, const CMatrix2D& local, int32_t dirty) const {
  if (!hasCopy || (dirty & kDirtyGeometry)) return true;
  auto same = [](const std::weak_ptr<ISurface>& built, const std::shared_ptr<ISurface>& now) {
    return !built.owner_before(now) && !now.owner_before(built);
  };
  return !same(builtImage, layer.GetSurface()) || !same(builtMask, layer.GetMask()) ||
         builtClip != layer.GetClip() || !builtMatrix.LinearEquals(local);
}

void CTransformedImage::Remember(const CLayer& layer, const CMatrix2D& local) {
  builtImage = layer.GetSurface();
  builtMask = layer.GetMask();
  builtClip = layer.GetClip();
  builtMatrix = local;
}

bool CTransformedImage::Prepare(const CLayer& layer, const CMatrix2D& local, int32_t dirty, int32_t targetWidth,
                                int32_t targetHeight, CImageWindow& out) {
  // A geometry change outdates the copy even when this draw shows nothing:
  // the layer clears the bit after the pass whether or not it was drawn.
  if (dirty & kDirtyGeometry) hasCopy = false;
  std::shared_ptr<ISurface> image = layer.GetSurface();
  if (!image) return true;
  int format = image->GetFormat();
  // An 8-bit image has no colour to show.
  if (format != kPixelFormatRgb && format != kPixelFormatArgb) return true;
  CSourceBounds source;
  if (SourceBoundsOf(layer, *image, source)) return true;
  CScreenRect rect;
  if (ScreenRectOf(local, source.width, source.height, rect)) return true;
  std::shared_ptr<ISurface> mask = layer.GetMask();

  if (!local.HasLinearPart() && !mask) {
    // Only moved: the image itself is the picture, read through the clip.
    hasCopy = false;
    copy.reset();
    spans.clear();
    out.pixels = image.get();
    out.sourceX = source.x0;
    out.sourceY = source.y0;
    out.left = rect.left + (source.x0 - source.clipX);
    out.top = rect.top + (source.y0 - source.clipY);
    out.width = source.x1 - source.x0;
    out.height = source.y1 - source.y0;
    out.spans = nullptr;
    out.opaque = format == kPixelFormatRgb;
    return false;
  }

  // Only the part on the target is resampled, so a huge zoom costs no more
  // than the target itself.
  int64_t visibleLeft = std::max<int64_t>(rect.left, 0);
  int64_t visibleTop = std::max<int64_t>(rect.top, 0);
  int64_t visibleRight = std::min<int64_t>(rect.right, int64_t{targetWidth} - 1);
  int64_t visibleBottom = std::min<int64_t>(rect.bottom, int64_t{targetHeight} - 1);
  if (visibleLeft > visibleRight || visibleTop > visibleBottom) return true;

  bool stale = IsStale(layer, local, dirty);
  if (!stale && cropped) {
    // A copy of only a part still serves a moved layer while the visible
    // part stays inside it.
    int64_t copyLeft = rect.left + offsetX;
    int64_t copyTop = rect.top + offsetY;
    stale = visibleLeft < copyLeft || visibleTop < copyTop || visibleRight >= copyLeft + copy->GetWidth() ||
            visibleBottom >= copyTop + copy->GetHeight();
  }
  if (stale) {
    int64_t regionLeft = rect.left;
    int64_t regionTop = rect.top;
    int64_t regionWidth = rect.Width();
    int64_t regionHeight = rect.Height();
    cropped = visibleLeft != rect.left || visibleTop != rect.top || visibleRight != rect.right ||
              visibleBottom != rect.bottom;
    if (cropped) {
      regionLeft = visibleLeft;
      regionTop = visibleTop;
      regionWidth = visibleRight - visibleLeft + 1;
      regionHeight = visibleBottom - visibleTop + 1;
    }
    offsetX = regionLeft - rect.left;
    offsetY = regionTop - rect.top;
    if (Build(layer, local, source, regionLeft, regionTop, static_cast<int32_t>(regionWidth),
              static_cast<int32_t>(regionHeight)))
      return true;
  }

  // After a fractional move the screen rectangle can come out one pixel
  // larger than the copy made for the old position: never read past it.
  out.pixels = copy.get();
  out.sourceX = 0;
  out.sourceY = 0;
  out.left = rect.left + offsetX;
  out.top = rect.top + offsetY;
  out.width = static_cast<int32_t>(std::min<int64_t>(copy->GetWidth(), rect.Width() - offsetX));
  out.height = static_cast<int32_t>(std::min<int64_t>(copy->GetHeight(), rect.Height() - offsetY));
  out.spans = spans.data();
  out.opaque = copy->GetFormat() == kPixelFormatRgb;
  return out.width <= 0 || out.height <= 0;
}

bool CTransformedImage::Build(const CLayer& layer, const CMatrix2D& local, const CSourceBounds& source,
                              int64_t regionLeft, int64_t regionTop, int32_t regionWidth, int32_t regionHeight) {
  hasCopy = false;
  CMatrix2D inverse = local;
  if (inverse.Invert()) return true;
  std::shared_ptr<ISurface> image = layer.GetSurface();
  std::shared_ptr<ISurface> mask = layer.GetMask();
  bool imageHasAlpha = image->GetFormat() == kPixelFormatArgb;
  int copyFormat = (imageHasAlpha || mask) ? kPixelFormatArgb : kPixelFormatRgb;
  if (!copy) copy = std::make_unique<CSurface>();
  if (copy->Init(regionWidth, regionHeight, copyFormat, kSurfaceOverwrite)) return true;
  ++buildCount;

  image->Lock();
  if (mask) mask->Lock();
  std::vector<const uint8_t*> imageRows(static_cast<size_t>(image->GetHeight()));
  std::vector<const uint8_t*> maskRows(mask ? static_cast<size_t>(mask->GetHeight()) : 0);
  bool rowsMissing = false;
  for (int32_t y = source.y0; y < source.y1; ++y) {
    imageRows[static_cast<size_t>(y)] = image->GetLine(y);
    rowsMissing = rowsMissing || !imageRows[static_cast<size_t>(y)];
    if (mask) {
      // A mask has the image's size (the layer refuses others); be safe anyway.
      maskRows[static_cast<size_t>(y)] = y < mask->GetHeight() ? mask->GetLine(y) : nullptr;
      rowsMissing = rowsMissing || !maskRows[static_cast<size_t>(y)] || mask->GetWidth() < source.x1;
    }
  }
  spans.assign(static_cast<size_t>(regionHeight), CCoverageSpan{});

  // Each target pixel takes the image at the point its centre maps back to,
  // measured from the centres of the image pixels, in 16.16 fixed point. So
  // an unscaled or quarter-turned image lands pixel for pixel.
  const int64_t stepX = std::llround(double{inverse.m00} * kFixedOne);
  const int64_t stepY = std::llround(double{inverse.m10} * kFixedOne);
  const int64_t lowX = int64_t{source.x0} << kFixedShift;
  const int64_t highX = int64_t{source.x1} << kFixedShift;
  const int64_t lowY = int64_t{source.y0} << kFixedShift;
  const int64_t highY = int64_t{source.y1} << kFixedShift;
  const int64_t lastX = int64_t{source.x1 - 1} << kFixedShift;  // where a right neighbour still exists
  const int64_t lastY = int64_t{source.y1 - 1} << kFixedShift;

  for (int32_t j = 0; j < regionHeight; ++j) {
    uint8_t* row = copy->GetLine(j);
    double cx = static_cast<double>(regionLeft) + 0.5;
    double cy = static_cast<double>(regionTop + j) + 0.5;
    double u = double{inverse.m00} * cx + double{inverse.m01} * cy + double{inverse.m02} - 0.5 +
               static_cast<double>(source.clipX);
    double v = double{inverse.m10} * cx + double{inverse.m11} * cy + double{inverse.m12} - 0.5 +
               static_cast<double>(source.clipY);
    int64_t beginX = 0, endX = 0, beginY = 0, endY = 0;
    int64_t startX = 0, startY = 0;
    if (!rowsMissing && std::isfinite(u) && std::isfinite(v) && std::fabs(u) < kCoordinateLimit &&
        std::fabs(v) < kCoordinateLimit) {
      startX = std::llround(u * kFixedOne);
      startY = std::llround(v * kFixedOne);
      StepInterval(startX, stepX, lowX, highX, regionWidth, beginX, endX);
      StepInterval(startY, stepY, lowY, highY, regionWidth, beginY, endY);
    }
    int32_t begin = static_cast<int32_t>(std::max(beginX, beginY));
    int32_t end = static_cast<int32_t>(std::max<int64_t>(begin, std::min(endX, endY)));
    spans[static_cast<size_t>(j)] = {begin, end};
    // Outside the image the copy is transparent black; the blit skips it.
    std::memset(row, 0, static_cast<size_t>(begin) * 4);
    std::memset(row + static_cast<size_t>(end) * 4, 0, static_cast<size_t>(regionWidth - end) * 4);

    int64_t x = startX + begin * stepX;
    int64_t y = startY + begin * stepY;
    uint8_t* out = row + static_cast<size_t>(begin) * 4;
    for (int32_t i = begin; i < end; ++i, x += stepX, y += stepY, out += 4) {
      int32_t sx = static_cast<int32_t>(x >> kFixedShift);
      int32_t sy = static_cast<int32_t>(y >> kFixedShift);
      const uint8_t* p00 = imageRows[static_cast<size_t>(sy)] + static_cast<size_t>(sx) * 4;
      int32_t maskValue = 255;
      if (x < lastX && y < lastY) {
        CWeights w(static_cast<int32_t>((x >> 8) & 255), static_cast<int32_t>((y >> 8) & 255));
        const uint8_t* p01 = imageRows[static_cast<size_t>(sy) + 1] + static_cast<size_t>(sx) * 4;
        for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(w.Mix(p00[c], p00[c + 4], p01[c], p01[c + 4]));
        if (mask) {
          const uint8_t* m0 = maskRows[static_cast<size_t>(sy)] + sx;
          const uint8_t* m1 = maskRows[static_cast<size_t>(sy) + 1] + sx;
          maskValue = w.Mix(m0[0], m0[1], m1[0], m1[1]);
        }
      } else {
        std::memcpy(out, p00, 4);
        if (mask) maskValue = maskRows[static_cast<size_t>(sy)][sx];
      }
      if (!imageHasAlpha) out[3] = 255;
      if (mask) out[3] = MultiplyAlpha(out[3], maskValue);
    }
  }
  if (mask) mask->Unlock();
  image->Unlock();
  Remember(layer, local);
  hasCopy = true;
  return false;
}

}  // namespace corvane

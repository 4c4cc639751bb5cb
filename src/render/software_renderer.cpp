/*
 * Draws image layers into a 32-bit back buffer, or into a surface set as the render target, and at
 * RenderEnd hands the back buffer to the presenter when there is one. DrawLayer keeps a
 * CTransformedImage in each layer's backend state and has it Prepare a window of source pixels for
 * the current target. Blit then clips that window and blends it row by row with one function
 * chosen per draw.
 */
#include "render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/image_layer.h"
#include "render/software_blend.h"
#include "render/transformed_image.h"
#include "graphics/pixel_format.h"

namespace corvane {

CSoftwareRenderer::CSoftwareRenderer(std::shared_ptr<IFramePresenter> presenter)
    : presenter(std::move(presenter)), backBuffer(std::make_unique<CSurface>()) {}

bool CSoftwareRenderer::Init(int32_t width, int32_t height) {
  target = nullptr;
  return Resize(width, height);
}

bool CSoftwareRenderer::Resize(int32_t width, int32_t height) {
  // Made aside first, so a size that cannot be had leaves the old buffer.
  auto fresh = std::make_unique<CSurface>();
  // Init returns true on failure, and so does this; returning before the swap keeps the old
  // buffer.
  if (fresh->Init(width, height, kPixelFormatArgb, 0)) return true;
  // A target aimed at the old buffer would dangle once that buffer is freed, so it becomes null,
  // which means the new one.
  if (target == backBuffer.get()) target = nullptr;
  backBuffer = std::move(fresh);
  return false;
}

void CSoftwareRenderer::RenderEnd() {
  // Only a back buffer that has a row 0 is presented, so an empty one is not.
  if (presenter && backBuffer->GetLine(0)) presenter->Present(*backBuffer);
}

void CSoftwareRenderer::Clear() {
  target = nullptr;
  backBuffer->Clear();
}

void CSoftwareRenderer::Capture(ISurface& surface) {
  // Capturing into the back buffer itself would free what is being read.
  if (&surface == backBuffer.get() || backBuffer->GetByteSize() == 0) return;
  int32_t width = backBuffer->GetWidth();
  int32_t height = backBuffer->GetHeight();
  // Overwrite leaves the new pixels unfilled because every row is written below, each pixel taking
  // the three colour bytes and alpha 255.
  if (surface.Init(width, height, kPixelFormatRgb, kSurfaceOverwrite)) return;
  surface.Lock();
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = backBuffer->GetLine(y);
    uint8_t* to = surface.GetLine(y);
    if (!to) break;
    for (int32_t x = 0; x < width; ++x, from += 4, to += 4) {
      std::memcpy(to, from, 3);
      to[3] = 255;
    }
  }
  surface.Unlock();
}

void CSoftwareRenderer::DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) {
  auto* picture = dynamic_cast<CTransformedImage*>(layer.GetBackendState());
  if (!picture) {
    auto fresh = std::make_shared<CTransformedImage>();
    picture = fresh.get();
    layer.SetBackendState(std::move(fresh));
  }
  ISurface& destination = CurrentTarget();
  // Rounds half up and clamps: 127.5 gives 128, 300 gives 255, and NaN or an infinity gives 0, so
  // the layer is not drawn.
  float rounded = std::isfinite(alpha) ? std::floor(alpha + 0.5f) : 0.0f;
  int32_t opacity = rounded >= 255.0f ? 255 : rounded <= 0.0f ? 0 : static_cast<int32_t>(rounded);
  if (opacity == 0 || destination.GetBytesPerPixel() != 4) {
    // Nothing shows, but the layer forgets the geometry bit after this
    // pass, so the copy must be dropped now.
    if (dirty & kDirtyGeometry) picture->Discard();
    return;
  }
  CImageWindow window;
  if (picture->Prepare(layer, local, dirty, destination.GetWidth(), destination.GetHeight(), window)) return;
  Blit(destination, window, layer.GetLayerMode(), opacity, static_cast<uint32_t>(layer.GetColorKey()));
}

void CSoftwareRenderer::Blit(ISurface& destination, const CImageWindow& window, int32_t mode, int32_t alpha,
                             uint32_t colorKey) {
  int64_t left = std::max<int64_t>(window.left, 0);
  int64_t top = std::max<int64_t>(window.top, 0);
  int64_t right = std::min<int64_t>(window.left + window.width, destination.GetWidth());
  int64_t bottom = std::min<int64_t>(window.top + window.height, destination.GetHeight());
  if (left >= right || top >= bottom) return;
  BlendRowFn blend =
      SelectBlendRow(mode, alpha, window.opaque ? EBlendSource::kOpaque : EBlendSource::kAlpha);
  destination.Lock();
  window.pixels->Lock();
  for (int64_t y = top; y < bottom; ++y) {
    int32_t sourceY = window.sourceY + static_cast<int32_t>(y - window.top);
    // Screen columns map back to source columns. For example, left -10, width 50 and sourceX 0 on
    // a 100-wide target clip to columns 0-40, which gives source 10-50, and x below comes back to
    // 0.
    int64_t begin = window.sourceX + (left - window.left);
    int64_t end = window.sourceX + (right - window.left);
    // Spans are indexed by source row and narrow the columns to the part of the copy that holds
    // image pixels.
    if (window.spans) {
      const CCoverageSpan& span = window.spans[sourceY];
      begin = std::max<int64_t>(begin, span.begin);
      end = std::min<int64_t>(end, span.end);
    }
    if (begin >= end) continue;
    uint8_t* to = destination.GetLine(static_cast<int32_t>(y));
    const uint8_t* from = window.pixels->GetLine(sourceY);
    if (!to || !from) continue;
    int64_t x = window.left + (begin - window.sourceX);
    blend(to + x * 4, from + begin * 4, static_cast<int32_t>(end - begin), alpha, colorKey);
  }
  window.pixels->Unlock();
  destination.Unlock();
}

}  // namespace corvane

/*
 * Capture gives a screen-sized RGB surface filled with kOpaqueAlpha, since nothing is ever drawn.
 */
#include "render/null_renderer.h"

#include "graphics/pixel_format.h"

namespace corvane {

void CNullRenderer::Capture(ISurface& surface) {
  if (surface.Init(width, height, kPixelFormatRgb, 0)) return;
  surface.Lock();
  surface.Fill(kOpaqueAlpha);
  surface.Unlock();
}

}  // namespace corvane

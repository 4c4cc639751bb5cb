#pragma once
// Connects the main window to the engine's graphics: the window asks whether
// the renderer is the software one, tells it the new client size, and hands
// it each new screen fit, which becomes the screen matrix and the letterbox
// panels (tiled with the side picture, black without one).
#include "app/window_renderer.h"
#include "screen/graphics_core.h"

namespace corvane {

class CGraphicsWindowLink : public IWindowRenderer {
 public:
  explicit CGraphicsWindowLink(CGraphicsCore& core) : core(core) {}

  bool IsSoftware() const override { return core.Renderer().IsSoftware(); }
  void ResizeClient(int32_t width, int32_t height) override { core.Renderer().Resize(width, height); }
  int32_t GetWidth() const override { return core.Renderer().GetWidth(); }
  int32_t GetHeight() const override { return core.Renderer().GetHeight(); }
  void SetScreenFit(const CScreenFit& fit) override;

 private:
  CGraphicsCore& core;
};

}  // namespace corvane

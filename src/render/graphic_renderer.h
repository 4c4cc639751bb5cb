#pragma once
// The screen as the frame loop sees it: start and end a frame, clear, size,
// render targets and capture. Image layers draw through ILayerRenderer, so a
// backend implements both.
#include <cstdint>

#include "display/layer_renderer.h"
#include "graphics/surface.h"

namespace corvane {

class IGraphicRenderer : public ILayerRenderer {
 public:
  ~IGraphicRenderer() override = default;
  // Prepares drawing at the window's client size (the backend was given its
  // window when it was made). Returns true when this backend cannot run.
  virtual bool Init(int32_t width, int32_t height) = 0;
  // The client area changed size. Returns true when the back buffer could
  // not follow (the old size stays).
  virtual bool Resize(int32_t width, int32_t height) = 0;
  // The software backend draws at one fixed size: no full screen, no refit.
  virtual bool IsSoftware() const = 0;
  virtual void RenderStart() = 0;
  // Ends the frame and presents it.
  virtual void RenderEnd() = 0;
  // Targets the screen and clears it to black.
  virtual void Clear() = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // The surface drawn into, null for the screen.
  virtual ISurface* GetRenderTarget() const = 0;
  virtual void SetRenderTarget(ISurface* target) = 0;
  // Copies the screen into surface (re-initialised as format 1, screen size).
  virtual void Capture(ISurface& surface) = 0;
};

}  // namespace corvane

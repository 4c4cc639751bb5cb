#pragma once
// The renderer that draws in memory: a format-2 back buffer of the client
// size, image layers blended into it (or into a render-target surface) row
// by row, and the finished frame handed to a presenter (a window backend),
// or kept for captures when there is none.
#include <cstdint>
#include <memory>

#include "render/frame_presenter.h"
#include "render/graphic_renderer.h"
#include "render/software_surface.h"

namespace corvane {

struct CImageWindow;

class CSoftwareRenderer : public IGraphicRenderer {
 public:
  // presenter may be null: the frame then stays in the back buffer.
  explicit CSoftwareRenderer(std::shared_ptr<IFramePresenter> presenter);

  bool Init(int32_t width, int32_t height) override;
  bool Resize(int32_t width, int32_t height) override;
  bool IsSoftware() const override { return true; }
  void RenderStart() override {}
  void RenderEnd() override;
  void Clear() override;
  int32_t GetWidth() const override { return backBuffer->GetWidth(); }
  int32_t GetHeight() const override { return backBuffer->GetHeight(); }
  ISurface* GetRenderTarget() const override { return target; }
  // A render target here is any 32-bit surface; null means the back buffer.
  void SetRenderTarget(ISurface* surface) override { target = surface; }
  void Capture(ISurface& surface) override;
  void DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) override;

  // The screen image (screenshots read it).
  CSurface& GetBackBuffer() { return *backBuffer; }

 private:
  ISurface& CurrentTarget() { return target ? *target : *backBuffer; }
  void Blit(ISurface& destination, const CImageWindow& window, int32_t mode, int32_t alpha, uint32_t colorKey);

  std::shared_ptr<IFramePresenter> presenter;
  std::unique_ptr<CSurface> backBuffer;
  ISurface* target = nullptr;
};

}  // namespace corvane

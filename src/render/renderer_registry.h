#pragma once
// The renderer registry: every backend that may draw the screen, in the
// order they are tried, each with the layer and surface factories that make
// objects of its kind. The first backend that starts becomes the active one
// and the registry forwards the screen operations to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/graphic_renderer.h"
#include "display/layer_factory.h"
#include "graphics/surface_factory.h"

namespace corvane {

class CGraphicRenderer : public IGraphicRenderer {
 public:
  // Fails (true) when any of the three is null; registering a renderer a
  // second time does nothing and succeeds.
  bool Register(std::shared_ptr<IGraphicRenderer> renderer, std::shared_ptr<ILayerFactory> layers,
                std::shared_ptr<ISurfaceFactory> surfaces);

  // Starts the registered renderers in order until one succeeds. Returns
  // true when none does.
  bool Init(int32_t width, int32_t height) override;
  bool Resize(int32_t width, int32_t height) override;
  bool IsSoftware() const override;
  void RenderStart() override;
  void RenderEnd() override;
  void Clear() override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  ISurface* GetRenderTarget() const override;
  void SetRenderTarget(ISurface* target) override;
  void Capture(ISurface& surface) override;
  void DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) override;

  // -1 until a renderer has started.
  int GetActiveIndex() const { return active; }
  std::shared_ptr<IGraphicRenderer> GetActiveRenderer() const;
  // The factories of the active renderer; null while none is active.
  std::shared_ptr<ILayerFactory> GetLayerFactory() const;
  std::shared_ptr<ISurfaceFactory> GetSurfaceFactory() const;
  size_t GetCount() const { return renderers.size(); }

 private:
  IGraphicRenderer* Active() const { return active < 0 ? nullptr : renderers[static_cast<size_t>(active)].get(); }

  std::vector<std::shared_ptr<IGraphicRenderer>> renderers;
  std::vector<std::shared_ptr<ILayerFactory>> layerFactories;
  std::vector<std::shared_ptr<ISurfaceFactory>> surfaceFactories;
  int active = -1;
};

}  // namespace corvane

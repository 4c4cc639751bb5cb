#pragma once
// The renderer registry: every backend that may draw the screen, by name
// and in the order they are tried, each with the layer and surface
// factories that make objects of its kind. The first backend that starts
// becomes the active one and the registry forwards the screen operations
// to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/graphic_renderer.h"
#include "display/layer_factory.h"
#include "graphics/surface_factory.h"

namespace corvane {

class CGraphicRenderer : public IGraphicRenderer {
 public:
  // Fails (true) when the name is empty, any of the three is null, or the
  // name belongs to another renderer; registering a renderer a second time
  // under its name does nothing and succeeds.
  bool Register(const std::string& name, std::shared_ptr<IGraphicRenderer> renderer,
                std::shared_ptr<ILayerFactory> layers, std::shared_ptr<ISurfaceFactory> surfaces);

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
  // The registered names in the order they are tried.
  const std::vector<std::string>& GetNames() const { return names; }
  bool Has(const std::string& name) const;
  // The name the active renderer was registered with; "" while none is.
  std::string GetActiveName() const;

 private:
  IGraphicRenderer* Active() const { return active < 0 ? nullptr : renderers[static_cast<size_t>(active)].get(); }

  std::vector<std::string> names;
  std::vector<std::shared_ptr<IGraphicRenderer>> renderers;
  std::vector<std::shared_ptr<ILayerFactory>> layerFactories;
  std::vector<std::shared_ptr<ISurfaceFactory>> surfaceFactories;
  int active = -1;
};

}  // namespace corvane

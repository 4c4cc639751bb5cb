#include "tags/layer/layer_image_loader.h"

#include "tags/layer/layer_messages.h"
#include "display/surface_lease.h"
#include "engine/corvane.h"

namespace corvane {

std::shared_ptr<ISurface> LoadLayerImage(CCorvane& engine, const std::string& name) {
  CGraphicsCore& graphics = engine.Graphics();
  if (!graphics.IsInitialised()) return nullptr;
  // The graphics core owns the cache and drops the layer tree before it,
  // so the leases may refer to it without owning it.
  std::shared_ptr<CSurfaceManager> cache(std::shared_ptr<void>(), &graphics.Surfaces());
  return LoadLeasedSurface(cache, name);
}

std::shared_ptr<ILayer> CreateImageLayerFromBlock(CCorvane& engine, const CScriptBlock& block) {
  const std::string& file = block.Get("file");
  std::shared_ptr<ISurface> image = LoadLayerImage(engine, file);
  if (!image) {
    engine.Log(1, kLayerFileMissing, engine.CurrentFile().c_str(), block.line, block.name.c_str(), file.c_str());
    return nullptr;
  }
  std::shared_ptr<ISurface> mask;
  if (block.Has("mask")) {
    const std::string& maskName = block.Get("mask");
    mask = LoadLayerImage(engine, maskName);
    // Returning drops both leases: image and mask go back to the cache.
    if (!mask || mask->GetFormat() != kPixelFormat8) {
      engine.Log(1, kLayerMaskMissing, engine.CurrentFile().c_str(), block.line, block.name.c_str(),
                 maskName.c_str());
      return nullptr;
    }
  }
  std::shared_ptr<ILayer> layer = engine.Graphics().LayerFactory().Create();
  if (!layer) return nullptr;
  layer->SetSurface(std::move(image));
  if (mask) layer->SetMask(std::move(mask));
  layer->SetAnchorX(layer->GetWidth() / 2);
  layer->SetAnchorY(layer->GetHeight() / 2);
  return layer;
}

}  // namespace corvane

#include "render/renderer_setup.h"

#include "render/gpu_renderer.h"
#include "render/gpu_surface.h"
#include "render/software_renderer.h"
#include "render/software_surface.h"

namespace corvane {

void RegisterGpuRenderer(CGraphicRenderer& registry, std::unique_ptr<IGpuDevice> device,
                         std::shared_ptr<IPointerSource> pointer) {
  if (!device) return;
  auto renderer = std::make_shared<CGpuRenderer>(std::move(device));
  registry.Register(renderer, std::make_shared<CLayerFactory>(renderer, std::move(pointer)),
                    std::make_shared<CGpuSurfaceFactory>(renderer));
}

void RegisterSoftwareRenderer(CGraphicRenderer& registry, std::shared_ptr<IFramePresenter> presenter,
                              std::shared_ptr<IPointerSource> pointer) {
  auto renderer = std::make_shared<CSoftwareRenderer>(std::move(presenter));
  registry.Register(renderer, std::make_shared<CLayerFactory>(renderer, std::move(pointer)),
                    std::make_shared<CSurfaceFactory>());
}

}  // namespace corvane

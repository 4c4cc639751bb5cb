/*
 * Registers renderers in a CGraphicRenderer registry. The software path registers a CNullRenderer
 * together with a layer factory bound to that renderer and the pointer source, plus a surface
 * factory.
 */
#include "display/renderer_setup.h"

#include "display/null_renderer.h"

namespace corvane {

void RegisterGpuRenderer(CGraphicRenderer& registry, std::unique_ptr<IGpuDevice> device,
                         std::shared_ptr<IPointerSource> pointer) {
  if (!device) return;
}

void RegisterSoftwareRenderer(CGraphicRenderer& registry, std::shared_ptr<IFramePresenter> presenter,
                              std::shared_ptr<IPointerSource> pointer) {
  auto renderer = std::make_shared<CNullRenderer>();
  registry.Register(renderer, std::make_shared<CLayerFactory>(renderer, std::move(pointer)),
                    std::make_shared<CSurfaceFactory>());
}

}  // namespace corvane

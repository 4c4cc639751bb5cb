#pragma once
// Puts the backends into a renderer registry in the order they are tried.
#include <memory>

#include "render/frame_presenter.h"
#include "render/gpu_device.h"
#include "display/pointer_source.h"
#include "render/renderer_registry.h"

namespace corvane {

// The GPU renderer over device, tried first. Nothing happens without a
// device (the platform has none).
void RegisterGpuRenderer(CGraphicRenderer& registry, std::unique_ptr<IGpuDevice> device,
                         std::shared_ptr<IPointerSource> pointer);

// The software renderer, which starts everywhere: registered last. presenter
// may be null (headless: frames stay in the back buffer).
void RegisterSoftwareRenderer(CGraphicRenderer& registry, std::shared_ptr<IFramePresenter> presenter,
                              std::shared_ptr<IPointerSource> pointer);

}  // namespace corvane

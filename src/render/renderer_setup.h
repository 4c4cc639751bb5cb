#pragma once
// Puts the backends into a renderer registry by name, in the order they are
// tried: "gl" (the GPU renderer over the window's OpenGL device),
// "software" (drawing in memory, which starts everywhere) and "null"
// (draws nothing; only when asked for).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/frame_presenter.h"
#include "render/gpu_device.h"
#include "display/pointer_source.h"
#include "render/renderer_registry.h"

namespace corvane {

inline constexpr const char* kGlRendererName = "gl";
inline constexpr const char* kSoftwareRendererName = "software";
inline constexpr const char* kNullRendererName = "null";

// Every renderer name there is, in the order they are listed to the user.
const std::vector<std::string>& RendererNames();
bool IsRendererName(const std::string& name);

// The names to register, in the order they are tried, for the renderer
// asked for ("" when none was): no choice gives "gl" then "software"; a
// known name gives that one and then "software" to fall back on; an
// unknown name gives "software" alone.
std::vector<std::string> RendererTryOrder(const std::string& requested);

// What the renderers are made over.
struct CRendererParts {
  // Makes the window's GPU device; called only when "gl" is registered.
  // Empty, or a null device: the platform has none, and "gl" is skipped.
  std::function<std::unique_ptr<IGpuDevice>()> gpuDevice;
  // Shows the software renderer's frames; null keeps them in the back
  // buffer (headless).
  std::shared_ptr<IFramePresenter> presenter;
  std::shared_ptr<IPointerSource> pointer;
  // When set, "gl" is skipped on a device whose driver rasterises in
  // software (see IsSoftwareRasterizer): our software renderer draws the
  // same frames faster. The callback hears the driver's renderer name.
  std::function<void(const std::string& driverName)> onSoftwareGlSkipped;
};

// Whether an OpenGL renderer string names a driver that draws on the CPU
// (Mesa's llvmpipe, softpipe and swrast).
bool IsSoftwareRasterizer(const std::string& driverRendererName);

// Registers the named renderer. Returns true when none was added: the name
// is unknown or taken, or the renderer cannot be made here ("gl" without a
// device).
bool RegisterRenderer(CGraphicRenderer& registry, const std::string& name, const CRendererParts& parts);
// Registers each name of order that can be made here, in that order.
void RegisterRenderers(CGraphicRenderer& registry, const std::vector<std::string>& order,
                       const CRendererParts& parts);

// The GPU renderer over device, as "gl". Nothing happens without a device
// (the platform has none).
void RegisterGpuRenderer(CGraphicRenderer& registry, std::unique_ptr<IGpuDevice> device,
                         std::shared_ptr<IPointerSource> pointer);

// The software renderer, as "software". presenter may be null (headless:
// frames stay in the back buffer).
void RegisterSoftwareRenderer(CGraphicRenderer& registry, std::shared_ptr<IFramePresenter> presenter,
                              std::shared_ptr<IPointerSource> pointer);

// The null renderer, as "null": counts layers, captures a black screen.
void RegisterNullRenderer(CGraphicRenderer& registry, std::shared_ptr<IPointerSource> pointer);

}  // namespace corvane

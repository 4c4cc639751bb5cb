/*
 * Turns renderer names into registrations in a CGraphicRenderer registry. RendererTryOrder builds
 * the list to register, which always ends with "software", and RegisterRenderers passes each name
 * to RegisterRenderer, which dispatches to the per-backend functions below. Each backend gets a
 * layer factory over its own renderer object and the shared pointer source, plus a surface
 * factory.
 */
#include "render/renderer_setup.h"

#include <algorithm>
#include <cctype>

#include "render/gpu_renderer.h"
#include "render/gpu_surface.h"
#include "render/null_renderer.h"
#include "render/software_renderer.h"
#include "render/software_surface.h"

namespace corvane {

const std::vector<std::string>& RendererNames() {
  static const std::vector<std::string> names = {kGlRendererName, kSoftwareRendererName, kNullRendererName};
  return names;
}

bool IsRendererName(const std::string& name) {
  const std::vector<std::string>& names = RendererNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> RendererTryOrder(const std::string& requested) {
  if (requested.empty()) return {kGlRendererName, kSoftwareRendererName};
  // Checking "software" here keeps it from being listed twice; an unknown name such as "xyz" gives
  // software alone.
  if (!IsRendererName(requested) || requested == kSoftwareRendererName) return {kSoftwareRendererName};
  return {requested, kSoftwareRendererName};
}

bool IsSoftwareRasterizer(const std::string& driverRendererName) {
  std::string name = driverRendererName;
  // The cast through unsigned char is needed because std::tolower on a negative char is undefined;
  // lowercasing lets "Software Rasterizer" match as well.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (name.find(cpu) != std::string::npos) return true;
  return false;
}

bool RegisterRenderer(CGraphicRenderer& registry, const std::string& name, const CRendererParts& parts) {
  // The result comes from whether the registry count grew, not from the branch taken, so an
  // unknown name, which matches no branch, also reports true.
  const size_t before = registry.GetCount();
  if (name == kGlRendererName) {
    // An empty factory and one that yields null both leave device null, and RegisterGpuRenderer
    // then adds nothing.
    std::unique_ptr<IGpuDevice> device = parts.gpuDevice ? parts.gpuDevice() : nullptr;
    if (device && parts.onSoftwareGlSkipped) {
      // Asked before Open, so a skipped device never compiles its shaders.
      const std::string driver = device->DriverRendererName();
      if (IsSoftwareRasterizer(driver)) {
        // The device is freed before the callback runs; the skip then reports true like any
        // renderer that was not added.
        device.reset();
        parts.onSoftwareGlSkipped(driver);
        return true;
      }
    }
    RegisterGpuRenderer(registry, std::move(device), parts.pointer);
  } else if (name == kSoftwareRendererName) {
    RegisterSoftwareRenderer(registry, parts.presenter, parts.pointer);
  } else if (name == kNullRendererName) {
    RegisterNullRenderer(registry, parts.pointer);
  }
  return registry.GetCount() == before;
}

void RegisterRenderers(CGraphicRenderer& registry, const std::vector<std::string>& order,
                       const CRendererParts& parts) {
  // Return values are ignored, so a name that adds nothing is simply passed over.
  for (const std::string& name : order) RegisterRenderer(registry, name, parts);
}

void RegisterGpuRenderer(CGraphicRenderer& registry, std::unique_ptr<IGpuDevice> device,
                         std::shared_ptr<IPointerSource> pointer) {
  if (!device) return;
  auto renderer = std::make_shared<CGpuRenderer>(std::move(device));
  registry.Register(kGlRendererName, renderer, std::make_shared<CLayerFactory>(renderer, std::move(pointer)),
                    std::make_shared<CGpuSurfaceFactory>(renderer));
}

void RegisterSoftwareRenderer(CGraphicRenderer& registry, std::shared_ptr<IFramePresenter> presenter,
                              std::shared_ptr<IPointerSource> pointer) {
  auto renderer = std::make_shared<CSoftwareRenderer>(std::move(presenter));
  registry.Register(kSoftwareRendererName, renderer, std::make_shared<CLayerFactory>(renderer, std::move(pointer)),
                    std::make_shared<CSurfaceFactory>());
}

void RegisterNullRenderer(CGraphicRenderer& registry, std::shared_ptr<IPointerSource> pointer) {
  auto renderer = std::make_shared<CNullRenderer>();
  registry.Register(kNullRendererName, renderer, std::make_shared<CLayerFactory>(renderer, std::move(pointer)),
                    std::make_shared<CSurfaceFactory>());
}

}  // namespace corvane

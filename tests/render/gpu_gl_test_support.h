#pragma once
// A hidden SDL window with an OpenGL device for renderer tests, on SDL's
// offscreen driver (Mesa's software GL works without any display). Tests
// skip when no OpenGL 3.3 context can be made.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "backends/window/sdl/sdl_platform.h"
#include "render/gpu_renderer.h"
#include "render/gpu_surface.h"
#include "support/scoped_environment.h"

namespace corvane::testing {

class CGlRig {
 public:
  // Empty reason: ready. Otherwise why there is no GL renderer.
  std::string Open(int32_t width, int32_t height) {
    driver.emplace("SDL_VIDEODRIVER", "offscreen");
    CPlatformRegistry registry;
    RegisterSdlPlatform(registry);
    platform = registry.Create(kSdlPlatformName);
    std::string error;
    if (!platform || platform->Open(error)) return "SDL offscreen video: " + error;
    window = platform->CreateMainWindow();
    CWindowRequest request;
    request.clientWidth = width;
    request.clientHeight = height;
    if (window->Create(request)) return "no window";
    auto device = platform->CreateGpuDevice(*window);
    if (!device) return "no OpenGL 3.3 core context";
    renderer = std::make_shared<CGpuRenderer>(std::move(device));
    if (renderer->Init(width, height)) return "the OpenGL device does not open";
    factory = std::make_unique<CGpuSurfaceFactory>(renderer);
    return {};
  }

  ~CGlRig() {
    factory.reset();
    renderer.reset();
    if (window) window->Destroy();
    window.reset();
    platform.reset();
    driver.reset();
  }

  std::unique_ptr<IPlatform> platform;
  std::unique_ptr<IWindow> window;
  std::shared_ptr<CGpuRenderer> renderer;
  std::unique_ptr<CGpuSurfaceFactory> factory;

 private:
  std::optional<CScopedEnvironment> driver;
};

}  // namespace corvane::testing

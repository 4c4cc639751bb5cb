// Frame time of the GPU renderer on OpenGL (Mesa's software GL under SDL's
// offscreen driver when there is no display): a 1280x720 background and
// three 400x600 sprites with alpha, one of them turned and scaled. Skipped
// when no OpenGL 3.3 context can be made.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "display/image_layer.h"

#ifdef CORVANE_HAVE_GL_BACKEND
#include "backends/window/sdl/sdl_platform.h"
#include "render/gpu_renderer.h"
#include "render/gpu_surface.h"

namespace corvane {
namespace {

std::shared_ptr<ISurface> PatternImage(ISurfaceFactory& factory, int32_t width, int32_t height, int format) {
  auto image = factory.Create();
  if (image->Init(width, height, format, 0)) return nullptr;
  image->Lock();
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = image->GetLine(y);
    for (int32_t x = 0; x < width; ++x) {
      row[x * 4 + 0] = static_cast<uint8_t>(x);
      row[x * 4 + 1] = static_cast<uint8_t>(y);
      row[x * 4 + 2] = static_cast<uint8_t>(x + y);
      row[x * 4 + 3] = static_cast<uint8_t>((x * 255) / width);
    }
  }
  image->Unlock();
  return image;
}

void BM_GlRendererTypicalFrame(benchmark::State& state) {
  const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
  if (!oldDriver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  CPlatformRegistry registry;
  RegisterSdlPlatform(registry);
  auto platform = registry.Create(kSdlPlatformName);
  std::string error;
  if (!platform || platform->Open(error)) {
    state.SkipWithError(("no SDL video: " + error).c_str());
    return;
  }
  auto window = platform->CreateMainWindow();
  CWindowRequest request;
  request.clientWidth = 1280;
  request.clientHeight = 720;
  request.openGl = true;
  if (window->Create(request)) {
    state.SkipWithError("no window");
    return;
  }
  auto device = platform->CreateGpuDevice(*window);
  if (!device) {
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  auto renderer = std::make_shared<CGpuRenderer>(std::move(device));
  if (renderer->Init(1280, 720)) {
    state.SkipWithError("the OpenGL device does not open");
    return;
  }
  CGpuSurfaceFactory factory(renderer);
  std::vector<std::shared_ptr<CLayer>> layers;
  auto add = [&](std::shared_ptr<ISurface> image, int32_t left, int32_t top) {
    auto layer = std::make_shared<CLayer>(renderer, nullptr);
    layer->SetSurface(std::move(image));
    layer->SetLeft(left);
    layer->SetTop(top);
    layers.push_back(layer);
    return layer;
  };
  add(PatternImage(factory, 1280, 720, kPixelFormatRgb), 0, 0);
  add(PatternImage(factory, 400, 600, kPixelFormatArgb), 40, 60);
  add(PatternImage(factory, 400, 600, kPixelFormatArgb), 440, 60);
  auto turned = add(PatternImage(factory, 400, 600, kPixelFormatArgb), 840, 60);
  turned->SetAnchorX(200);
  turned->SetAnchorY(300);
  turned->SetRotate(15);
  turned->SetXScale(80000);
  turned->SetYScale(80000);

  uint8_t pixel[4];
  auto frame = [&] {
    renderer->RenderStart();
    renderer->Clear();
    for (auto& layer : layers) layer->Draw(CMatrix2D(), 255.0f);
    renderer->RenderEnd();
    // Wait for the card, or only the queueing of commands would be timed.
    renderer->GetDevice()->ReadPixels(kNoGpuTexture, 1, 1, pixel, 4);
  };
  // The first frame uploads the images; steady frames are what counts.
  frame();
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations());
  layers.clear();
  turned.reset();
  renderer.reset();
  window->Destroy();
  if (!oldDriver) unsetenv("SDL_VIDEODRIVER");
}
BENCHMARK(BM_GlRendererTypicalFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace corvane
#endif

// What a full-screen 720p movie costs the frame thread with the software
// renderer: taking the newest picture (a copy into the surface) and drawing
// it over the whole screen, the rest of the frame's drawing included.
//   VideoFrame/1280: a 1280 x 720 game, the movie at its own size.
//   VideoFrame/800:  an 800 x 600 game, the movie scaled down into it on
//     the frame thread (a decoder that hands over pictures at their own
//     size).
//   GlVideoFrame/1280, GlVideoFrame/800: the same drawn by the GPU renderer
//     on OpenGL (Mesa's llvmpipe under SDL's offscreen driver when there is
//     no display), waiting for the frame to be drawn.
//   GstreamerVideoFrame/1280, GstreamerVideoFrame/800: the same with
//     pictures GStreamer decoded from a 720p Theora movie
//     (tests/fixtures/video/make_clips.sh), fitted to the game by GStreamer;
//     the decoding and scaling run on GStreamer's threads and are not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file.h"
#include "engine/video_player.h"
#include "render/renderer_setup.h"
#include "render/software_surface.h"
#include "screen/graphics_core.h"

#ifdef CORVANE_HAVE_GSTREAMER_BACKEND
#include "backends/video/gstreamer/gstreamer_video_decoder.h"
#endif
#ifdef CORVANE_HAVE_GL_BACKEND
#include "backends/window/sdl/sdl_platform.h"
#include "render/gpu_renderer.h"
#endif

namespace corvane {
namespace {

constexpr int32_t kMovieWidth = 1280;
constexpr int32_t kMovieHeight = 720;

// Hands over a new 720p picture at every call, copied row by row as a
// decoder's mapped buffer would be.
class CReadyPictures : public IVideoDecoder {
 public:
  CReadyPictures() : pixels(static_cast<size_t>(kMovieWidth) * kMovieHeight * 4) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 5120);
  }
  bool Open(const std::string&) override { return false; }
  void Advance(uint64_t) override {}
  bool TakeFrame(ISurface& target) override {
    if (target.GetWidth() != kMovieWidth && target.Init(kMovieWidth, kMovieHeight, kPixelFormatRgb, kSurfaceOverwrite))
      return false;
    target.Lock();
    for (int32_t y = 0; y < kMovieHeight; ++y)
      std::memcpy(target.GetLine(y), pixels.data() + static_cast<size_t>(y) * kMovieWidth * 4, kMovieWidth * 4);
    target.Unlock();
    return true;
  }
  bool IsFinished() override { return false; }
  void Stop() override {}

 private:
  std::vector<uint8_t> pixels;
};

std::unique_ptr<CGraphicsCore> SoftwareScreen(int32_t width, int32_t height) {
  CGraphicsSetup setup;
  setup.renderers = std::make_shared<CGraphicRenderer>();
  RegisterSoftwareRenderer(*setup.renderers, nullptr, nullptr);
  setup.clientWidth = setup.gameWidth = width;
  setup.clientHeight = setup.gameHeight = height;
  auto core = std::make_unique<CGraphicsCore>();
  if (core->Init(setup, std::make_shared<CFileFactory>())) return nullptr;
  return core;
}

// Plays the ready pictures on screen, a frame at a time; wait makes sure
// the frame was drawn (a GPU renderer only queues its commands).
void PlayFrames(benchmark::State& state, CGraphicsCore& screen, const std::function<void()>& wait) {
  CVideoPlayer player(screen);
  player.SetDecoderMaker([] { return std::make_unique<CReadyPictures>(); });
  uint64_t now = 1;
  player.Play("movie", 1, now);
  for (auto _ : state) {
    now += 16;
    player.Update(now);
    screen.DrawFrame();
    if (wait) wait();
  }
  state.SetItemsProcessed(state.iterations());
}

int32_t GameHeightFor(int32_t width) { return width == kMovieWidth ? kMovieHeight : 600; }

void VideoFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  std::unique_ptr<CGraphicsCore> screen = SoftwareScreen(width, GameHeightFor(width));
  if (!screen) {
    state.SkipWithError("no software renderer");
    return;
  }
  PlayFrames(state, *screen, nullptr);
}
BENCHMARK(VideoFrame)->Arg(1280)->Arg(800)->Unit(benchmark::kMillisecond);

#ifdef CORVANE_HAVE_GL_BACKEND
void GlVideoFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = GameHeightFor(width);
  const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
  if (!oldDriver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  CPlatformRegistry registry;
  RegisterSdlPlatform(registry);
  std::unique_ptr<IPlatform> platform = registry.Create(kSdlPlatformName);
  std::string error;
  std::unique_ptr<IWindow> window;
  CWindowRequest request;
  request.clientWidth = width;
  request.clientHeight = height;
  request.openGl = true;
  if (platform && !platform->Open(error)) window = platform->CreateMainWindow();
  std::unique_ptr<IGpuDevice> device;
  if (window && !window->Create(request)) device = platform->CreateGpuDevice(*window);
  if (!device) {
    state.SkipWithError("no OpenGL 3.3 core context");
    if (window) window->Destroy();
    if (!oldDriver) unsetenv("SDL_VIDEODRIVER");
    return;
  }
  {
    CGraphicsSetup setup;
    setup.renderers = std::make_shared<CGraphicRenderer>();
    RegisterGpuRenderer(*setup.renderers, std::move(device), nullptr);
    setup.clientWidth = setup.gameWidth = width;
    setup.clientHeight = setup.gameHeight = height;
    CGraphicsCore screen;
    if (screen.Init(setup, std::make_shared<CFileFactory>())) {
      state.SkipWithError("the OpenGL renderer does not start");
    } else {
      std::shared_ptr<IGraphicRenderer> active = screen.Renderer().GetActiveRenderer();
      auto* gpu = dynamic_cast<CGpuRenderer*>(active.get());
      uint8_t pixel[4];
      PlayFrames(state, screen, [gpu, &pixel] {
        if (gpu && gpu->GetDevice()) gpu->GetDevice()->ReadPixels(kNoGpuTexture, 1, 1, pixel, 4);
      });
      state.SetLabel(gpu && gpu->GetDevice() ? gpu->GetDevice()->DriverRendererName() : "");
    }
  }
  window->Destroy();
  if (!oldDriver) unsetenv("SDL_VIDEODRIVER");
}
BENCHMARK(GlVideoFrame)->Arg(1280)->Arg(800)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

#ifdef CORVANE_HAVE_GSTREAMER_BACKEND
void GstreamerVideoFrame(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
  const std::string folder = mkdtemp(pattern.data());
  const std::string script = std::string(CORVANE_SOURCE_DIR) + "/tests/fixtures/video/make_clips.sh";
  const bool made = std::system(("bash '" + script + "' '" + folder + "' 2>/dev/null").c_str()) == 0;
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = GameHeightFor(width);
  std::unique_ptr<CGraphicsCore> screen = SoftwareScreen(width, height);
  CVideoDecoderSettings settings;
  settings.followEngineClock = true;
  std::unique_ptr<IVideoDecoder> decoder = CreateGstreamerVideoDecoder(settings);
  if (!made || !screen || !decoder) {
    state.SkipWithError("needs ffmpeg with Theora and GStreamer");
    std::filesystem::remove_all(folder);
    return;
  }
  const std::string movie = folder + "/hd.ogv";
  std::shared_ptr<ISurface> picture = screen->SurfaceFactory().Create();
  std::shared_ptr<ILayer> layer = screen->LayerFactory().Create();
  screen->SetCover(layer);
  decoder->FitInto(width, height);
  decoder->Open(movie);
  uint64_t elapsed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // One picture per frame (the movie has 24 a second): decoded ahead,
    // untimed, then taken and drawn, timed.
    elapsed += 42;
    decoder->Advance(elapsed);
    if (decoder->IsFinished()) {
      decoder->Open(movie);
      elapsed = 0;
      decoder->Advance(0);
    }
    state.ResumeTiming();
    if (decoder->TakeFrame(*picture)) layer->SetSurface(picture);
    screen->DrawFrame();
  }
  decoder->Stop();
  std::filesystem::remove_all(folder);
}
BENCHMARK(GstreamerVideoFrame)->Arg(1280)->Arg(800)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace corvane

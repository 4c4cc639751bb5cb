// The costs behind the layer tags: inverting a screen-sized image (lyedit),
// copying it out of the cache first, and keeping the history of many layers.
#include <benchmark/benchmark.h>

#include <string>

#include "tags/layer/layer_history.h"
#include "display/layer_pixels.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

void BM_InvertColoursScreen(benchmark::State& state) {
  CSurface image;
  image.Init(800, 600, kPixelFormatArgb, 0);
  image.Fill(0x80204060u);
  image.Lock();
  for (auto _ : state) InvertColours(image);
  image.Unlock();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_InvertColoursScreen);

void BM_CopyScreenImage(benchmark::State& state) {
  CSurface image;
  image.Init(800, 600, kPixelFormatArgb, 0);
  image.Lock();
  CSurfaceFactory factory;
  for (auto _ : state) benchmark::DoNotOptimize(CopySurfacePixels(factory, image));
  image.Unlock();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_CopyScreenImage);

// A scene of n layers built and propertied twice, then its groups deleted.
void BM_LayerHistoryScene(benchmark::State& state) {
  const int layers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CLayerHistory history;
    for (int i = 0; i < layers; ++i) {
      std::string path = "g" + std::to_string(i % 10) + "." + std::to_string(i);
      RecordLayerCreation(history, path, CScriptBlock("lyc", {{"id", path}, {"file", "pad"}}, 1));
      RecordLayerMerged(history, path, CScriptBlock("lyprop", {{"id", path}, {"left", "1"}}, 2));
      RecordLayerMerged(history, path, CScriptBlock("lyprop", {{"id", path}, {"top", "2"}}, 3));
    }
    for (int g = 0; g < 10; ++g) RemoveLayerSubtreeHistory(history, "g" + std::to_string(g));
    benchmark::DoNotOptimize(history);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * layers);
}
BENCHMARK(BM_LayerHistoryScene)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace corvane

// The per-frame cost of a rule wipe (one mask pass over the game area) and
// of scaling a screenshot to a thumbnail.
#include <benchmark/benchmark.h>

#include "base/rect.h"
#include "screen/transition_rule_mask.h"
#include "screen/transition_screenshot_scaler.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

// The height is three quarters of the width: 800 gives 600, 1280 gives 960, 1920 gives 1440. The
// rule holds a diagonal ramp of (x + y) & 0xFF.
void BM_RuleMaskFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0));
  const int32_t height = width * 3 / 4;
  CSurface rule, mask;
  rule.Init(width, height, kPixelFormat8, 0);
  mask.Init(width, height, kPixelFormat8, 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) rule.GetLine(y)[x] = static_cast<uint8_t>((x + y) & 0xFF);
  int32_t threshold = -32;
  for (auto _ : state) {
    ComputeRuleMask(rule, mask, threshold, 32);
    // The threshold climbs by one from -32 to 287, then starts again, so the frames reach past
    // both ends of the 0 to 255 rule values.
    threshold = threshold >= 287 ? -32 : threshold + 1;
    benchmark::DoNotOptimize(mask.GetLine(0));
  }
  // One byte per pixel, as both surfaces are 8-bit.
  state.SetBytesProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_RuleMaskFrame)->Arg(800)->Arg(1280)->Arg(1920);

void BM_ScreenshotThumbnail(benchmark::State& state) {
  CSurface shot, thumb;
  shot.Init(1280, 720, kPixelFormatRgb, 0);
  thumb.Init(160, 90, kPixelFormatRgb, 0);
  for (auto _ : state) {
    // The whole 1280x720 shot shrinks to 160x90, an eighth in each direction.
    ScaleScreenshot(shot, CRect(0, 0, 1280, 720, true), thumb, 160, 90);
    benchmark::DoNotOptimize(thumb.GetLine(0));
  }
}
BENCHMARK(BM_ScreenshotThumbnail);

}  // namespace
}  // namespace corvane

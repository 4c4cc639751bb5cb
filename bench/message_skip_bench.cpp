// Command skip through text: 10,000 lines, each printed into the default
// message layer and followed by a click wait, a new page every fourth line.
// A click wait stops the step loop and the skip passes it in the next
// frame, so this is a frame per line: the update pass, the text laid out
// and typed in at once, and the frame drawn by the software renderer at
// 800 x 600: every frame (the worst case), or as a window's pacer draws
// while skipping (no more often than the frame rate, by the wall clock).
#include <benchmark/benchmark.h>

#include "app/frame_pacer.h"
#include "bench_game.h"

namespace {

using namespace corvane;

constexpr int32_t kLines = 10000;
constexpr int32_t kLinesPerPage = 4;

std::string TextScript() {
  std::string script = "[skip unread=1]\n[exec command=skip]\n";
  for (int32_t line = 0; line < kLines; ++line) {
    script += "こんにちは、Corvane の世界へ。Line of text, number one.\n@\n";
    if (line % kLinesPerPage == kLinesPerPage - 1) script += "[rp]\n";
  }
  script += "[var name=done data=1]\n[stop]\n";
  return script;
}

enum class EDraw { kNever, kEveryFrame, kPaced };

void PlayText(benchmark::State& state, EDraw draw) {
  CBenchGame game(TextScript());
  CMonotonicClock wall;
  CFps pacer(wall);
  int64_t drawn = 0;
  for (auto _ : state) {
    game.engine->Reset();
    pacer.Reset();
    int32_t frames = 0;
    while (game.engine->State() != kStateStopped && frames < kLines * 2 + 10) {
      if (draw == EDraw::kPaced) pacer.Pace();
      game.Frame();
      if (draw == EDraw::kPaced) pacer.SetFast(game.engine->IsSkipping());
      if (draw == EDraw::kEveryFrame || (draw == EDraw::kPaced && pacer.ShouldDraw())) {
        game.engine->Graphics().DrawFrame();
        ++drawn;
      }
      ++frames;
    }
    if (game.engine->Variables().GetInt("done") != 1) state.SkipWithError("the skip did not reach the end");
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                 benchmark::Counter::kIsRate);
  state.counters["frames drawn"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}

void BM_SkipTextLines(benchmark::State& state) { PlayText(state, EDraw::kNever); }
BENCHMARK(BM_SkipTextLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SkipTextLinesDrawn(benchmark::State& state) { PlayText(state, EDraw::kEveryFrame); }
BENCHMARK(BM_SkipTextLinesDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SkipTextLinesDrawnAsTheWindowDoes(benchmark::State& state) { PlayText(state, EDraw::kPaced); }
BENCHMARK(BM_SkipTextLinesDrawnAsTheWindowDoes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

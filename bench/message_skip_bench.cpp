// Command skip through text: 10,000 lines, each printed into the default
// message layer and followed by a click wait, a new page every fourth line.
// A click wait stops the step loop and the skip passes it in the next
// frame, so this is a frame per line: the update pass, the text laid out
// and typed in at once, and (in the drawing variant) the frame drawn by the
// software renderer at 800 x 600.
#include <benchmark/benchmark.h>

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

void PlayText(benchmark::State& state, bool draw) {
  CBenchGame game(TextScript());
  for (auto _ : state) {
    game.engine->Reset();
    int32_t frames = 0;
    while (game.engine->State() != kStateStopped && frames < kLines * 2 + 10) {
      game.Frame();
      if (draw) game.engine->Graphics().DrawFrame();
      ++frames;
    }
    if (game.engine->Variables().GetInt("done") != 1) state.SkipWithError("the skip did not reach the end");
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                 benchmark::Counter::kIsRate);
}

void BM_SkipTextLines(benchmark::State& state) { PlayText(state, false); }
BENCHMARK(BM_SkipTextLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SkipTextLinesDrawn(benchmark::State& state) { PlayText(state, true); }
BENCHMARK(BM_SkipTextLinesDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

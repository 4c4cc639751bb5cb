// What an idle frame costs while the script waits: the user commands of a
// click wait (one key test per key handler plus the role tests) and the
// cheaper checks of a timed wait.
#include <benchmark/benchmark.h>

#include "bench_game.h"

namespace {

using namespace corvane;

// Plays the script up to its first wait.
struct CWaitingGame : CBenchGame {
  explicit CWaitingGame(const std::string& script) : CBenchGame(script) {
    engine->Reset();
    Frame();
  }
};

void BM_IdleClickWaitFrame(benchmark::State& state) {
  std::string script = "[rclick]\n[hide]\n[automode]\n";
  for (int64_t key = 0; key < state.range(0); ++key)
    script += "[setonpush key=" + std::to_string(key) + " label=x]\n";
  script += "@\n*x\n[stop]\n";
  CWaitingGame game(script);
  for (auto _ : state) game.Frame();
  if (game.engine->State() != kStateClickWait) state.SkipWithError("not in the click wait");
}
BENCHMARK(BM_IdleClickWaitFrame)->Arg(0)->Arg(32)->Arg(256);

void BM_IdleTimedWaitFrame(benchmark::State& state) {
  CWaitingGame game("[wait time=2000000000]\n");
  for (auto _ : state) game.Frame();
  if (game.engine->State() != kStateWaiting) state.SkipWithError("not in the timed wait");
}
BENCHMARK(BM_IdleTimedWaitFrame);

}  // namespace

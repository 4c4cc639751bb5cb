// The step loop over blocks that do not wait: how many blocks a frame can run.
#include <benchmark/benchmark.h>

#include "bench_game.h"

namespace {

using namespace corvane;

void RunScript(benchmark::State& state, const std::string& block) {
  const int blocks = 100000;
  std::string script;
  for (int i = 0; i < blocks; ++i) script += block;
  script += "[stop]\n";
  CBenchGame game(script);
  game.engine->Reset();
  for (auto _ : state) {
    game.engine->Caret() = CCaret("main.iet", 0);
    game.clock->NextFrame();
    game.engine->Update(game.clock->Now());
  }
  state.SetItemsProcessed(state.iterations() * blocks);
  state.counters["blocks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * blocks,
                                                      benchmark::Counter::kIsRate);
}

void BM_StepLoopNoOpTags(benchmark::State& state) { RunScript(state, "[/if]\n"); }
BENCHMARK(BM_StepLoopNoOpTags)->Unit(benchmark::kMillisecond);

void BM_StepLoopVarTags(benchmark::State& state) { RunScript(state, "[var name=a data=1]\n"); }
BENCHMARK(BM_StepLoopVarTags)->Unit(benchmark::kMillisecond);

void BM_StepLoopExpressionTags(benchmark::State& state) { RunScript(state, "[var name=a data=\"$a+1\"]\n"); }
BENCHMARK(BM_StepLoopExpressionTags)->Unit(benchmark::kMillisecond);

}  // namespace

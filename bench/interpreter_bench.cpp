// The step loop over blocks that do not wait: how many blocks a frame can run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/startup_config.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/ini.h"
#include "engine/corvane.h"
#include "vars/dynamic_variables.h"

namespace {

using namespace corvane;

struct CBenchGame {
  explicit CBenchGame(const std::string& script) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    std::ofstream(folder + "/main.iet", std::ios::binary) << script;
    CDynamicVariables& registry = CDynamicVariables::Instance();
    registry.Clear();
    ApplySystemIni(CIni(), registry);
    registry.SetString("GameDataPath", folder);
    registry.SetString("SaveDataPath", folder);
    registry.SetString("ini.Charset", "UTF-8");
    engine = std::make_unique<CCorvane>(std::make_shared<CFileFactory>(), clock);
    engine->Reset();
  }
  ~CBenchGame() {
    engine.reset();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::shared_ptr<CFixedStepClock> clock = std::make_shared<CFixedStepClock>(1);
  std::unique_ptr<CCorvane> engine;
};

void RunScript(benchmark::State& state, const std::string& block) {
  const int blocks = 100000;
  std::string script;
  for (int i = 0; i < blocks; ++i) script += block;
  script += "[stop]\n";
  CBenchGame game(script);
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

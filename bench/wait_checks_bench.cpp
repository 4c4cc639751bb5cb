// What an idle frame costs while the script waits: the user commands of a
// click wait (one key test per key handler plus the role tests) and the
// cheaper checks of a timed wait.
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

struct CWaitingGame {
  explicit CWaitingGame(const std::string& script) {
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
    Frame();
  }
  ~CWaitingGame() {
    engine.reset();
    std::filesystem::remove_all(folder);
  }
  void Frame() {
    clock->NextFrame();
    engine->Input().Update(clock->Now());
    engine->Update(clock->Now());
  }
  std::string folder;
  std::shared_ptr<CFixedStepClock> clock = std::make_shared<CFixedStepClock>(1);
  std::unique_ptr<CCorvane> engine;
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

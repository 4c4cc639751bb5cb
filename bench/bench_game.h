#pragma once
// A one-file game in a temporary folder, played by an engine on a fixed-step
// clock: what the interpreter benchmarks measure against.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/startup_config.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/ini.h"
#include "base/path.h"
#include "engine/corvane.h"
#include "tags/standard_tags.h"
#include "vars/dynamic_variables.h"

namespace corvane {

// The engine is made but not reset: callers reset it when they play.
struct CBenchGame {
  explicit CBenchGame(const std::string& script) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    std::ofstream(folder + "/main.iet", std::ios::binary) << script;
    CDynamicVariables& registry = CDynamicVariables::Instance();
    registry.Clear();
    ApplySystemIni(CIni(), registry);
    registry.SetString("GameDataPath", folder);
    SetGameDataFolder(folder);
    registry.SetString("SaveDataPath", folder);
    registry.SetString("ini.Charset", "UTF-8");
    engine = std::make_unique<CCorvane>(std::make_shared<CFileFactory>(), clock);
    RegisterStandardTags(engine->Tags());
  }
  ~CBenchGame() {
    engine.reset();
    std::filesystem::remove_all(folder);
  }
  CBenchGame(const CBenchGame&) = delete;
  CBenchGame& operator=(const CBenchGame&) = delete;

  // One frame as the runner plays it, without drawing.
  void Frame() {
    clock->NextFrame();
    engine->Input().Update(clock->Now());
    engine->Update(clock->Now());
  }

  std::string folder;
  std::shared_ptr<CFixedStepClock> clock = std::make_shared<CFixedStepClock>(1);
  std::unique_ptr<CCorvane> engine;
};

}  // namespace corvane

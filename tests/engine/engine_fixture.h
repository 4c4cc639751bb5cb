#pragma once
// Runs the interpreter in-process over a game folder made by the test, with
// a fixed-step clock and the log captured line by line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/startup_config.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/ini.h"
#include "base/path.h"
#include "engine/corvane.h"
#include "tags/standard_tags.h"
#include "support/temp_folder.h"
#include "vars/dynamic_variables.h"

namespace corvane::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDynamicVariables& registry = CDynamicVariables::Instance();
    registry.Clear();
    registry.SetString("GameDataPath", game.Path());
    SetGameDataFolder(game.Path());
    registry.SetString("SaveDataPath", game.Path());
    ApplySystemIni(CIni(), registry);
    registry.SetString("ini.Charset", "UTF-8");
    registry.SetInt("ini.DebugMode", 1);
    registry.SetInt("ini.DebugLevel", 1);
  }
  void TearDown() override {
    // Both game-data folders back to their defaults.
    CDynamicVariables::Instance().Clear();
    SetGameDataFolder("");
  }

  // Builds the engine and resets it; false when the boot script is missing.
  bool Start() {
    engine = std::make_unique<CCorvane>(std::make_shared<CFileFactory>(), clock);
    RegisterStandardTags(engine->Tags());
    engine->Logger().SetConsole(false);
    engine->Logger().SetSink([this](const std::string& line) { log.push_back(line.substr(0, line.size() - 1)); });
    return !engine->Reset();
  }
  // Runs frames until the program ends or the limit is reached.
  void Run(int maxFrames = 600) {
    for (int i = 0; i < maxFrames && engine->State() != kStateEnd; ++i) Frame();
  }
  void Frame() {
    clock->NextFrame();
    engine->Update(clock->Now());
  }
  std::string Var(const std::string& name) { return engine->Variables().GetString(name); }
  // Boots a one-file game and runs it.
  void Play(const std::string& mainScript, int maxFrames = 600) {
    game.Write("main.iet", mainScript);
    ASSERT_TRUE(Start());
    Run(maxFrames);
  }

  CTempFolder game;
  std::shared_ptr<CFixedStepClock> clock = std::make_shared<CFixedStepClock>(1);
  std::unique_ptr<CCorvane> engine;
  std::vector<std::string> log;
};

}  // namespace corvane::testing

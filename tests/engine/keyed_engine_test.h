#pragma once
// The interpreter with keys a test holds down frame by frame: each step is
// a frame of the main loop (input, tweens, then the interpreter).
#include <initializer_list>
#include <string>

#include "engine/engine_fixture.h"
#include "input/fake_input_source.h"
#include "input/input.h"
#include "motion/tween_registry.h"

namespace corvane::testing {

class KeyedEngineTest : public EngineTest {
 protected:
  void TearDown() override {
    CTweenRegistry::Instance().DeleteAllTweens();
    if (engine) engine->Input().SetSource(nullptr);
    engine.reset();
    EngineTest::TearDown();
  }
  // Boots main.iet (after a font every test of text can rely on) with the
  // keys as the input.
  void BootWithKeys(const std::string& script) {
    game.Write("main.iet", "[font face=IPAGothic size=20]\n" + script);
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&keys);
  }
  void Step(std::initializer_list<int32_t> down = {}) {
    keys.down = {};
    for (int32_t key : down) keys.down[static_cast<size_t>(key)] = true;
    clock->NextFrame();
    engine->Input().Update(clock->Now());
    CTweenRegistry::Instance().UpdateTweens(clock->Now());
    engine->Update(clock->Now());
  }
  void Press(int32_t key) {
    Step({key});
    Step();
  }

  CFakeInputSource keys;
};

}  // namespace corvane::testing

#pragma once
// The engine fixture with the frame loop's tween step: each frame advances
// the process-wide tweens before the interpreter, as the main window does,
// and no tween outlives a test.
#include "engine/engine_fixture.h"
#include "motion/tween_registry.h"

namespace corvane::testing {

class TweenEngineTest : public EngineTest {
 protected:
  void TearDown() override {
    CTweenRegistry::Instance().DeleteAllTweens();
    engine.reset();
    EngineTest::TearDown();
  }
  void TweenFrame() {
    clock->NextFrame();
    CTweenRegistry::Instance().UpdateTweens(clock->Now());
    engine->Update(clock->Now());
  }
  // Frames until the clock reads at least ms.
  void RunUntil(uint64_t ms) {
    while (clock->Now() < ms) TweenFrame();
  }
  void Boot(const std::string& script) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
  }
  CCorvaneLayerPtr Layer(const std::string& id) {
    CCorvaneLayerPtr layer;
    return engine->Graphics().Root()->FindLayer(id, layer) ? nullptr : layer;
  }
};

}  // namespace corvane::testing

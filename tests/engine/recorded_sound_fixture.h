#pragma once
// The interpreter with keys the test presses frame by frame and its sound
// mixed by a recording virtual output on the engine's fixed-step clock, so
// that a test can say what was heard and when.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/engine_fixture.h"
#include "input/fake_input_source.h"
#include "input/input.h"
#include "motion/tween_registry.h"
#include "sound/sound_test_support.h"
#include "sound/virtual_audio_output.h"

namespace corvane::testing {

class RecordedSoundTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (SoundFixtureFolder().empty()) GTEST_SKIP() << "sox, ffmpeg or vorbis-tools is missing";
    CTweenRegistry::Instance().DeleteAllTweens();
    for (const char* name : {"stereo16.wav", "loop2.wav"}) game.Write(name, SoundFixture(name));
  }
  void TearDown() override {
    CTweenRegistry::Instance().DeleteAllTweens();
    if (engine) engine->Input().SetSource(nullptr);
    engine.reset();
    EngineTest::TearDown();
  }
  void Boot(const std::string& script) {
    game.Write("main.iet", "[font face=IPAGothic size=20]\n" + script);
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&keys);
    auto output = std::make_unique<CVirtualAudioOutput>(clock, true);
    std::string error;
    ASSERT_FALSE(output->Open(engine->Sound().Mixer(), error)) << error;
    heard = output.get();
    engine->Sound().SetOutput(std::move(output));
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
  // Output frames (stereo pairs) mixed so far.
  uint64_t HeardFrames() const { return heard->MixedFrames(); }
  // What was heard from output frame from on, as 16-bit stereo bytes.
  std::string HeardSince(uint64_t from) const { return SamplesAsBytes(heard->Recorded(), from * 2); }

  CFakeInputSource keys;
  CVirtualAudioOutput* heard = nullptr;
};

}  // namespace corvane::testing

#pragma once
// The interpreter with keys the test presses frame by frame and its sound
// mixed by a recording virtual output on the engine's fixed-step clock, so
// that a test can say what was heard and when.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/keyed_engine_test.h"
#include "motion/tween_registry.h"
#include "sound/sound_test_support.h"
#include "sound/virtual_audio_output.h"

namespace corvane::testing {

class RecordedSoundTest : public KeyedEngineTest {
 protected:
  void SetUp() override {
    KeyedEngineTest::SetUp();
    if (SoundFixtureFolder().empty()) GTEST_SKIP() << "sox, ffmpeg or vorbis-tools is missing";
    CTweenRegistry::Instance().DeleteAllTweens();
    for (const char* name : {"stereo16.wav", "loop2.wav"}) game.Write(name, SoundFixture(name));
  }
  void Boot(const std::string& script) {
    BootWithKeys(script);
    auto output = std::make_unique<CVirtualAudioOutput>(clock, true);
    std::string error;
    ASSERT_FALSE(output->Open(engine->Audio().Mixer(), error)) << error;
    heard = output.get();
    engine->Audio().SetOutput(std::move(output));
  }
  // Output frames (stereo pairs) mixed so far.
  uint64_t HeardFrames() const { return heard->MixedFrames(); }
  // What was heard from output frame from on, as 16-bit stereo bytes.
  std::string HeardSince(uint64_t from) const { return SamplesAsBytes(heard->Recorded(), from * 2); }

  CVirtualAudioOutput* heard = nullptr;
};

}  // namespace corvane::testing

// Auto mode's voice sync through the real interpreter: a click wait in auto
// mode goes on once its delay has passed and no channel of the sync list
// plays, so the script follows the voice's real length as the virtual
// output plays it on the engine clock, not the delay alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/recorded_sound_fixture.h"

namespace corvane::testing {
namespace {

using AutoModeVoiceSyncTest = RecordedSoundTest;

TEST_F(AutoModeVoiceSyncTest, TheClickWaitEndsWhenTheVoiceHasBeenHeard) {
  constexpr uint64_t kPerFrame = 44100 / 60;
  struct Case {
    const char* name;
    const char* file;
    const char* automode;
    int delayMs;
    // The output frames from the voice's start at which the script goes on:
    // at least, and less than.
    uint64_t from;
    uint64_t below;
  } cases[] = {
      {"synced: the voice's 0.5 s", "stereo16", "[automode syncse=v]", 100, 22050, 22050 + kPerFrame},
      {"synced: the voice's 2 s", "loop2", "[automode syncse=x,v]", 100, 88200, 88200 + kPerFrame},
      {"synced, the delay longer than the voice", "stereo16", "[automode syncse=v]", 1500, 66150, 88200},
      {"not synced: the delay only", "stereo16", "[automode]", 100, 4410, 22050},
      {"another id synced", "stereo16", "[automode syncse=w]", 100, 4410, 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot("[var name=s.automodewait data=" + std::to_string(c.delayMs) + "]\n" + c.automode +
         "\n[exec command=automode]\n[voice id=v file=" + c.file + "]あ[/voice]\n@\n[var name=t.next data=1]\n"
         "[stop]\n");
    uint64_t start = 0;
    bool started = false;
    uint64_t wentOn = 0;
    for (int frame = 0; frame < 400 && wentOn == 0; ++frame) {
      Step();
      if (!started && engine->Sound().EffectChannel("v") != 0) {
        started = true;
        // Played during this frame's script: heard from the next mix on.
        start = HeardFrames();
        EXPECT_EQ(Var("s.status.automode"), "1");
      }
      if (Var("t.next") == "1") wentOn = HeardFrames();
    }
    ASSERT_TRUE(started);
    ASSERT_NE(wentOn, 0u) << "the script never went on";
    EXPECT_GE(wentOn - start, c.from);
    EXPECT_LT(wentOn - start, c.below);
  }
}

}  // namespace
}  // namespace corvane::testing

// The backlog's voice lines through the real interpreter: a voice line
// stored with its page shows as a link in the backlog, and clicking it
// plays the voice again, heard on the virtual output exactly once per
// click, without recording anything or closing the backlog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/recorded_sound_fixture.h"

namespace corvane::testing {
namespace {

bool AllZero(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

class BacklogVoiceLinksTest : public RecordedSoundTest {
 protected:
  // Points at the first character of the backlog's page and clicks it.
  void ClickFirstCharacter() {
    keys.pointer = CPoint(10, 18);
    Step();
    Press(kKeyLeftButton);
  }
  // Where the whole voice is heard in bytes, checking that nothing else is:
  // npos when it is not there once and alone.
  static size_t WhereHeardAlone(const std::string& heard, const std::string& voice) {
    size_t at = heard.find(voice.substr(0, 4096));
    if (at == std::string::npos || heard.compare(at, voice.size(), voice) != 0) return std::string::npos;
    if (!AllZero(heard.substr(0, at)) || !AllZero(heard.substr(at + voice.size()))) return std::string::npos;
    return at;
  }
};

TEST_F(BacklogVoiceLinksTest, ClickingAVoiceLinePlaysItsVoiceAgain) {
  Boot("[backlog]\n[voice id=v file=stereo16]ああ[/voice]\n[rp]\nい\n@\n[var name=t.done data=1]\n[stop]\n");
  // The voice (0.5 s) plays out while the next page waits for a click.
  for (int i = 0; i < 45; ++i) Step();
  ASSERT_EQ(engine->State(), kStateClickWait);
  ASSERT_FALSE(engine->Sound().IsEffectPlaying("v"));
  const std::string voice = SoxRaw("stereo16.wav");
  ASSERT_NE(WhereHeardAlone(HeardSince(0), voice), std::string::npos) << "the script's own play";
  const size_t pages = engine->Backlog().Pages().PageCount();
  const auto record = engine->Messages().Page("").tags;

  Press(kKeyUpArrow);
  ASSERT_EQ(engine->State(), kStateBacklog);
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    const uint64_t before = HeardFrames();
    ClickFirstCharacter();
    EXPECT_TRUE(engine->Sound().IsEffectPlaying("v"));
    EXPECT_EQ(engine->State(), kStateBacklog) << "the backlog stays open";
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_FALSE(engine->Sound().IsEffectPlaying("v"));
    const std::string heard = HeardSince(before);
    const size_t at = WhereHeardAlone(heard, voice);
    ASSERT_NE(at, std::string::npos) << "the whole voice, once, and nothing else";
    // From the mix after the click: within the two frames it took.
    EXPECT_LE(at, 2u * 735 * 4);
  }
  EXPECT_EQ(engine->Backlog().Pages().PageCount(), pages) << "a replay stores no page";
  EXPECT_EQ(engine->Messages().Page("").tags, record) << "nor records its block";
  EXPECT_EQ(Var("t.done"), "");
}

// Text outside the voice tags is no link: clicking it plays nothing.
TEST_F(BacklogVoiceLinksTest, TextWithoutAVoiceIsNoLink) {
  Boot("[backlog]\nああ\n[voice id=v file=stereo16][/voice]\n[rp]\nい\n@\n[stop]\n");
  for (int i = 0; i < 45; ++i) Step();
  ASSERT_EQ(engine->State(), kStateClickWait);
  Press(kKeyUpArrow);
  ASSERT_EQ(engine->State(), kStateBacklog);
  const uint64_t before = HeardFrames();
  ClickFirstCharacter();
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_FALSE(engine->Sound().IsEffectPlaying("v"));
  EXPECT_TRUE(AllZero(HeardSince(before)));
}

}  // namespace
}  // namespace corvane::testing

// Click waits, stops and the wait tag: what ends each kind of wait and what
// does not.
#include <gmock/gmock.h>

#include "engine/wait_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;

// Boot leaves the engine at the @ wait. Five idle steps and a Space press do not resume it, but
// the left button, an advance key, does.
TEST_F(WaitTest, ClickWaitEndsOnAdvanceOnly) {
  Boot("@\n[var name=done data=1]\n");
  EXPECT_EQ(engine->State(), kStateClickWait);
  Steps(5);
  Press(kKeySpace);  // not an advance key
  EXPECT_EQ(Var("done"), "");
  Step({kKeyLeftButton});
  EXPECT_EQ(Var("done"), "1");
}

TEST_F(WaitTest, ClickOnUnfinishedTextShowsItAndWaitsOn) {
  // With the fake layer reporting incomplete text, the first Enter only shows the rest (restShown
  // becomes 1) and sets s.clickskip. The second Enter ends the wait.
  messages->textComplete = false;
  Boot("@\n[var name=done data=1]\n");
  Press(kKeyEnter);
  EXPECT_EQ(messages->restShown, 1);
  EXPECT_EQ(Var("s.clickskip"), "1");
  EXPECT_EQ(Var("done"), "");
  EXPECT_EQ(messages->glyph, "line") << "the glyph shows once the text is complete";
  Press(kKeyEnter);
  EXPECT_EQ(Var("done"), "1");
  EXPECT_EQ(messages->glyph, "") << "leaving the wait hides the glyph";
}

TEST_F(WaitTest, GlyphBeforeNewPageIsThePageGlyphAndInputWaitsShowNone) {
  // [rp] waits for a new page, so its glyph is "page". After the click, the input=1 wait still
  // reports kStateClickWait but shows no glyph.
  Boot("@\n[rp]\n[wait input=1 time=100000]\n");
  Step();
  EXPECT_EQ(messages->glyph, "page");
  Press(kKeyLeftButton);
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(messages->glyph, "");
}

TEST_F(WaitTest, TimedWaitIsNotShortenedByAClick) {
  Boot("[wait time=500]\n[var name=done data=1]\n");
  Press(kKeyLeftButton);
  Press(kKeyEnter);
  // 500 ms are 30 frames at 60 per second; the wait ends in the first frame
  // whose time is past the wake-up time.
  int frames = 4 + FramesUntilSet("done");
  // The range of 30 to 32 frames allows for where the wake-up time falls between frame times.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 32);
}

TEST_F(WaitTest, NegativeTimeWaitsNoTime) {
  Boot("[wait time=-5]\n[var name=done data=1]\n");
  EXPECT_EQ(FramesUntilSet("done", 5), 1);
}

TEST_F(WaitTest, InputOneIsEndedByAClickOrByItsTime) {
  // The click ends the 500 ms wait at once. The 100 ms wait, 6 frames at 60 per second, then ends
  // by its time, so 5 to 8 frames is accepted.
  Boot("[wait time=500 input=1]\n[var name=a data=1]\n[wait time=100 input=1]\n[var name=b data=1]\n");
  EXPECT_EQ(messages->glyph, "") << "no glyph for a wait with input";
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("a"), "1");
  int frames = FramesUntilSet("b", 20);
  EXPECT_GE(frames, 5);
  EXPECT_LE(frames, 8);
}

TEST_F(WaitTest, InputTwoIsIgnoredWhileSkipping) {
  Boot("[skip unread=1]\n[wait time=100000 input=2]\n[var name=a data=1]\n@\n"
       "[exec command=skip]\n[wait time=100000 input=2]\n[var name=b data=1]\n");
  EXPECT_EQ(engine->State(), kStateWaiting) << "not skipping: an ordinary timed wait";
  // A wake-up time of 1 is already past, so the next step ends the first input=2 wait without
  // waiting 100000 ms.
  engine->Caret().wakeTime = 1;
  Step();
  EXPECT_EQ(Var("a"), "1");
  // After the click leaves @, exec starts skipping, so the second input=2 wait passes without
  // holding and the script runs to its end.
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("b"), "1");
  EXPECT_EQ(engine->State(), kStateEnd);
}

// Each condition holds the wait while its subsystem says so, and counts as
// met when the thing it watches is missing.
TEST_F(WaitTest, ConditionalWaitsEndWhenTheirConditionHolds) {
  struct Case {
    const char* name;
    const char* tag;
    // Each hold sets the fake subsystem field, so one script can stay waiting through a click and
    // then end on the step after release.
    std::function<void(bool)> hold;  // true: make the wait go on
  };
  const Case cases[] = {
      {"text", "[wait scenario=1]", [this](bool on) { messages->textComplete = !on; }},
      {"effects", "[wait scenario=2]", [this](bool on) { messages->effectsFinished = !on; }},
      {"sound", "[wait se=voice]", [this](bool on) { sound->playing = on ? "voice" : ""; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The condition is set before Boot, so it already holds when the wait tag runs.
    c.hold(true);
    Boot(std::string(c.tag) + "\n[var name=done data=1]\n");
    Steps(10);
    EXPECT_EQ(engine->State(), kStateWaiting);
    Press(kKeyLeftButton);
    EXPECT_EQ(Var("done"), "");
    c.hold(false);
    Step();
    EXPECT_EQ(Var("done"), "1");
  }
}

TEST_F(WaitTest, WaitsOnMissingThingsEndAtOnce) {
  // Only bgm is playing, so channel nochannel and layer nolayer are both missing, and both waits
  // end within two steps.
  sound->playing = "bgm";
  Boot("[wait se=nochannel]\n[var name=a data=1]\n[wait video=nolayer]\n[var name=b data=1]\n");
  Steps(2);
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("b"), "1");
}

TEST_F(WaitTest, WaitsWithoutSubsystemsCountAsFinished) {
  // This test starts through Start alone rather than Boot.
  game.Write("main.iet", "[wait scenario=1]\n[wait scenario=2]\n[wait se=x]\n[var name=done data=1]\n");
  ASSERT_TRUE(Start());
  Run(10);
  EXPECT_EQ(Var("done"), "1");
}

TEST_F(WaitTest, StopHoldsUntilAHandlerMovesOn) {
  // Key 72 is bound to label go. The click does not end [stop], while 72 jumps to *go and passes
  // over the bad line.
  Boot("[setonpush key=72 label=go]\n[stop]\n[var name=bad data=1]\n*go\n[var name=done data=1]\n");
  Press(kKeyLeftButton);
  EXPECT_EQ(engine->State(), kStateStopped);
  Press(72);
  EXPECT_EQ(Var("done"), "1");
  EXPECT_EQ(Var("bad"), "");
}

TEST_F(WaitTest, ClickWaitAndTimedWaitRunTheInEffects) {
  Boot("@\n[wait time=10]\n[stop]\n");
  Press(kKeyLeftButton);
  Steps(3);
  // Three steps after the click, the fake layer has recorded kEffectIn three times.
  EXPECT_THAT(messages->effects, ElementsAre(kEffectIn, kEffectIn, kEffectIn));
}

}  // namespace
}  // namespace corvane::testing

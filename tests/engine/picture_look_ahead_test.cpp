// Reading the script ahead of the caret for the pictures it will load.
#include "engine/picture_look_ahead.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"

namespace corvane::testing {
namespace {

using Names = std::vector<std::string>;

class PictureLookAheadTest : public EngineTest {
 protected:
  Names Ahead(size_t maxBlocks = 300) {
    return LookAheadPictures(engine->Scripts(), engine->Tags(), engine->Caret(), engine->CallStack(),
                             engine->MacroFiles(), maxBlocks);
  }
};

TEST_F(PictureLookAheadTest, FollowsWhatCanBeResolvedWithoutRunning) {
  game.Write("main.iet",
             "[lyc id=a file=one.png]\n"
             "[call file=sub.iet label=scene]\n"  // sub.iet is not loaded yet: stepped over
             "[lyc id=b file=$f.name]\n"          // computed when it runs
             "[trans type=2 rule=rule.png time=1 input=0]\n"
             "[greet]\n"
             "[wait time=100]\n"
             "*again\n"
             "[lyc id=c file=two.png mask=two_mask.png]\n"
             "[call file=sub label=scene]\n"
             "[greet]\n"
             "[jump label=again]\n");
  game.Write("sub.iet", "*scene\n[anime id=x mode=init file=three.png]\n[return]\n[lyc id=z file=never.png]\n");
  game.Write("macro.iet", "*greet\n[lyc id=m file=four.png]\n[return]\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(Ahead(), (Names{"one.png", "rule.png", "two.png", "two_mask.png"}));
  EXPECT_EQ(Ahead(1), (Names{"one.png"}));

  // At the wait: sub.iet and the macro file are loaded now, so the calls
  // are followed, and the jump back ends the walk where it began.
  for (int i = 0; i < 20 && engine->State() != kStateWaiting; ++i) Frame();
  ASSERT_EQ(engine->State(), kStateWaiting);
  EXPECT_EQ(Ahead(), (Names{"two.png", "two_mask.png", "three.png", "four.png"}));
}

TEST_F(PictureLookAheadTest, ReturnsToTheCallerAndStopsAtTheEnd) {
  game.Write("main.iet", "[call file=sub.iet]\n[lyc id=b file=after.png]\n[exit]\n[lyc id=c file=dead.png]\n");
  game.Write("sub.iet", "[wait time=100]\n[lyc id=a file=inside.png]\n");
  ASSERT_TRUE(Start());
  for (int i = 0; i < 20 && engine->State() != kStateWaiting; ++i) Frame();
  ASSERT_EQ(engine->State(), kStateWaiting);
  // Off the end of sub.iet back into main.iet, and nothing past the exit.
  EXPECT_EQ(Ahead(), (Names{"inside.png", "after.png"}));
}

}  // namespace
}  // namespace corvane::testing

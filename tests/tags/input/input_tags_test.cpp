/*
 * Checks the keyconfig, mouse and vibrate tags and the default role bindings through a fake input
 * source. Boot writes the script, starts the engine, puts the fake source in place and runs five
 * frames. Press marks exactly the listed keys as down and updates input one millisecond past the
 * clock, so each call is a new frame of key state.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "input/fake_input_source.h"
#include "input/key_config.h"

namespace corvane {
namespace {

class InputTagsTest : public testing::EngineTest {
 protected:
  void Boot(const std::string& script) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
    // The source is swapped in after Start and before Run, so the script's frames already read the
    // fake keys.
    engine->Input().SetSource(&source);
    Run(5);
  }
  void Press(std::initializer_list<int32_t> keys) {
    // Clearing down first means keys from the previous Press count as released.
    source.down = {};
    for (int32_t k : keys) source.down[k] = true;
    engine->Input().Update(clock->Now() + 1);
  }
  testing::CFakeInputSource source;
};

TEST_F(InputTagsTest, KeyconfigMakesTheListTheWholeBinding) {
  // A keys list replaces the role's whole binding: 136 is recorded as wheel-up rather than as a
  // key, and role 9 with no keys loses its binding.
  Boot("[keyconfig role=0 keys=32]\n[keyconfig role=5 keys=\"136,40\"]\n[keyconfig role=9]\n");
  const CCorvane::CCorvaneKeyConfig& config = engine->KeyConfig();
  EXPECT_EQ(config.Keys().at(0), (std::set<int32_t>{32}));
  EXPECT_FALSE(config.HasWheelDown(0));
  EXPECT_EQ(config.Keys().at(5), (std::set<int32_t>{40}));
  EXPECT_TRUE(config.HasWheelUp(5));
  EXPECT_EQ(config.Keys().count(9), 0u);
  Press({kKeyLeftButton, kKeyEnter});
  EXPECT_FALSE(engine->IsRolePushed(kRoleAdvance));
  Press({kKeySpace});
  EXPECT_TRUE(engine->IsRolePushed(kRoleAdvance));
  EXPECT_TRUE(engine->IsRoleHeld(kRoleAdvance));
  EXPECT_TRUE(log.empty());
}

TEST_F(InputTagsTest, KeyconfigWithoutRoleLogsAndChangesNothing) {
  Boot("[keyconfig keys=32]\n");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "main.iet(1): [keyconfig keys=\"32\"] roleパラメータが必要です。");
  // Role 0 keeps its default keys 1 and 13.
  EXPECT_EQ(engine->KeyConfig().Keys().at(0), (std::set<int32_t>{1, 13}));
}

TEST_F(InputTagsTest, MouseMovesThePointerOnlyWithBothCoordinates) {
  // Each mouse tag gives only one coordinate, so the pointer is never moved, and vibrate logs
  // nothing.
  Boot("[mouse left=10]\n[mouse top=20]\n[vibrate time=100]\n");
  EXPECT_EQ(source.moves, 0);
  engine->ExecuteBlock(CScriptBlock("mouse", {{"left", "30"}, {"top", "40"}}, 4), false);
  EXPECT_EQ(source.moves, 1);
  EXPECT_EQ(source.pointer.GetX(), 30);
  EXPECT_EQ(source.pointer.GetY(), 40);
  EXPECT_TRUE(log.empty());
}

TEST_F(InputTagsTest, DefaultRolesAnswerThroughTheEngine) {
  Boot("");
  Press({kKeyAlt, kKeyEnter});
  EXPECT_FALSE(engine->IsRolePushed(kRoleAdvance));  // Alt+Enter switches the screen mode
  Press({kKeyControl});
  EXPECT_TRUE(engine->IsRoleHeld(kRoleControlSkip));
  // One wheel-down step counts as an advance push for a single query only, so the second query
  // sees nothing.
  engine->Input().Wheel(false);
  EXPECT_TRUE(engine->IsRolePushed(kRoleAdvance));
  EXPECT_FALSE(engine->IsRolePushed(kRoleAdvance));
}

}  // namespace
}  // namespace corvane

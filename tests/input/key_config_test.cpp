/*
 * Tests CCorvaneKeyConfig, which maps roles to key sets and to wheel-up and wheel-down bindings
 * and answers role queries from a CInput. IsRoleDown and IsRolePushed follow the input's down and
 * push states for any bound key. IsRoleDecided also consumes a bound wheel notch and refuses a
 * press made together with Alt. The fixture's Press replaces the whole key state and runs one
 * frame at a new time.
 */
#include "input/key_config.h"

#include <gtest/gtest.h>

#include <set>

#include "input/fake_input_source.h"

namespace corvane {
namespace {

class KeyConfigTest : public ::testing::Test {
 protected:
  void Press(std::initializer_list<int32_t> keys) {
    // Every key is released first, so keys not listed read as released in this frame.
    source.down = {};
    for (int32_t k : keys) source.down[k] = true;
    // The pre-increment gives each call a new time, one frame later.
    input.Update(++now);
  }
  testing::CFakeInputSource source;
  CInput input{&source};
  // Built from input, which is declared before it.
  CCorvaneKeyConfig config{input};
  uint64_t now = 1000;
};

TEST_F(KeyConfigTest, DefaultBindings) {
  using Keys = std::set<int32_t>;
  // The set bound to roles 4, 10 and 13, which also take both wheel directions.
  const Keys any = {1, 13, 2, 27, 8, 32, 38, 40, 65, 16, 17};
  struct Case {
    int32_t role;
    Keys keys;
    bool wheelUp, wheelDown;
  } cases[] = {
      {0, {1, 13}, false, true},        {1, {2, 27}, false, false},      {2, {2, 27, 8}, false, false},
      {3, {32, 8}, false, false},       {4, any, true, true},            {5, {38}, true, false},
      {6, {2, 27, 8}, false, false},    {7, {38}, true, false},          {8, {40}, false, true},
      {9, {65}, false, false},          {10, any, true, true},
      {11, {2, 27, 8, 32, 38, 65, 16, 17}, true, false},
      {12, {16}, false, false},         {13, any, true, true},           {14, {17}, false, false},
  };
  // Keys() maps each role to its set, and roles 0 to 14 each have an entry.
  for (const Case& c : cases) {
    EXPECT_EQ(config.Keys().at(c.role), c.keys) << "role " << c.role;
    EXPECT_EQ(config.HasWheelUp(c.role), c.wheelUp) << "role " << c.role;
    EXPECT_EQ(config.HasWheelDown(c.role), c.wheelDown) << "role " << c.role;
  }
  EXPECT_EQ(config.Keys().size(), 15u);
}

TEST_F(KeyConfigTest, PushedIsTheFirstFrameAndDownIsEveryFrame) {
  Press({kKeyEnter});
  EXPECT_TRUE(config.IsRolePushed(kRoleAdvance));
  EXPECT_TRUE(config.IsRoleDown(kRoleAdvance));
  Press({kKeyEnter});
  EXPECT_FALSE(config.IsRolePushed(kRoleAdvance));
  EXPECT_TRUE(config.IsRoleDown(kRoleAdvance));
  EXPECT_FALSE(config.IsRoleDown(kRoleMenuOpen));
  Press({kKeyControl});
  EXPECT_TRUE(config.IsRoleDown(kRoleControlSkip));
  // One key may serve several roles: the same Control press answers both queries.
  EXPECT_TRUE(config.IsRolePushed(kRoleAutoStop));
}

TEST_F(KeyConfigTest, WheelNotchAdvancesOnce) {
  input.Wheel(false);
  // IsRoleDecided consumes the wheel-down notch bound to the role.
  EXPECT_TRUE(config.IsRoleDecided(kRoleAdvance));
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));  // the second query no longer sees it
  input.Wheel(true);
  EXPECT_FALSE(config.IsRolePushed(kRoleAdvance));   // a role not bound to the notch leaves it
  EXPECT_TRUE(config.IsRolePushed(kRoleBacklogOpen));
}

TEST_F(KeyConfigTest, AltEnterDoesNotDecideARoleBoundToEnter) {
  Press({kKeyAlt, kKeyEnter});
  EXPECT_TRUE(config.IsRolePushed(kRoleAdvance));
  // Pushed ignores Alt, but decided refuses a press made while Alt is down, for this role and for
  // kRoleAutoStop as well.
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));
  EXPECT_FALSE(config.IsRoleDecided(kRoleAutoStop));
  Press({kKeyEnter});  // Alt released while Enter is held: no new edge
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));
  Press({});
  // A fresh press after a full release is a new edge and decides the role.
  Press({kKeyEnter});
  EXPECT_TRUE(config.IsRoleDecided(kRoleAdvance));
  Press({kKeyAlt});
  // Alt held before Enter blocks the decision just the same.
  Press({kKeyAlt, kKeyEnter});
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));
  Press({kKeyAlt, kKeySpace});  // Alt alone does not block other keys
  EXPECT_TRUE(config.IsRoleDecided(kRoleHide));
}

TEST_F(KeyConfigTest, ClearRoleThenAddKeysRebindsCompletely) {
  config.ClearRole(kRoleAdvance);
  config.AddKey(kRoleAdvance, kKeySpace);
  Press({kKeyLeftButton, kKeyEnter});
  input.Wheel(false);
  // The cleared role lost its buttons, Enter and its wheel binding, so it does not consume the
  // notch.
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));
  EXPECT_TRUE(input.isDown(kKeyWheelDown));  // left for others
  Press({kKeySpace});
  EXPECT_TRUE(config.IsRoleDecided(kRoleAdvance));

  config.ClearRole(kRoleAdvance);
  // Adding 137 sets the wheel-down binding instead of a key, so the role still has no key set.
  config.AddKey(kRoleAdvance, 137);
  EXPECT_TRUE(config.HasWheelDown(kRoleAdvance));
  EXPECT_EQ(config.Keys().count(kRoleAdvance), 0u);
  config.AddKey(kRoleAdvance, 999);  // never pressed
  Press({});
  EXPECT_FALSE(config.IsRoleDown(kRoleAdvance));
}

TEST_F(KeyConfigTest, SwappedButtonsOpenTheMenuWithThePhysicalLeftButton) {
  source.swapped = true;
  Press({kKeyLeftButton});
  EXPECT_TRUE(config.IsRoleDecided(kRoleMenuOpen));
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));
}

TEST_F(KeyConfigTest, BackgroundWindowDecidesNoRole) {
  Press({kKeyLeftButton, kKeyControl});
  input.Wheel(true);
  source.foreground = false;
  for (int32_t role = 0; role < kKeyRoleCount; ++role) {
    EXPECT_FALSE(config.IsRoleDecided(role)) << role;
    EXPECT_FALSE(config.IsRoleDown(role)) << role;
  }
}

TEST_F(KeyConfigTest, SerializesKeySetsButNotWheelBindings) {
  config.ClearRole(kRoleAdvance);
  config.AddKey(kRoleAdvance, kKeySpace);
  config.AddKey(kRoleAdvance, kKeyWheelUp);
  CSerializer writer;
  // The writer stores the key sets. AddKey with kKeyWheelUp set only a wheel binding, and wheel
  // bindings are not written.
  config.Serialize(writer);
  const CBinaryStream::CMemoryInfo* image = writer.Image();
  ASSERT_NE(image, nullptr);

  CInput otherInput;
  CCorvaneKeyConfig other(otherInput);
  CSerializer reader;
  ASSERT_FALSE(reader.Load(image->data, image->size));
  other.Deserialize(reader);
  EXPECT_EQ(other.Keys(), config.Keys());
  EXPECT_FALSE(other.HasWheelUp(kRoleAdvance));
  EXPECT_TRUE(other.HasWheelDown(kRoleAdvance));  // the loader's own wheel bindings stay

  // An image without the element leaves the bindings alone.
  CSerializer empty;
  const CBinaryStream::CMemoryInfo* none = empty.Image();
  CSerializer emptyReader;
  ASSERT_FALSE(emptyReader.Load(none->data, none->size));
  CCorvaneKeyConfig untouched(otherInput);
  // ClearRole removes role 3 from Keys() entirely, so the map drops from 15 entries to 14.
  untouched.ClearRole(3);
  // Deserializing an image without the element keeps that cleared state.
  untouched.Deserialize(emptyReader);
  EXPECT_EQ(untouched.Keys().count(3), 0u);
  EXPECT_EQ(untouched.Keys().size(), 14u);
}

}  // namespace
}  // namespace corvane

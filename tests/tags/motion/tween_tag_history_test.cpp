// The tween tags' view of the display property table: names and tween ids
// map both ways, and values go in and out in the units scripts use.
#include "tags/motion/tween_tag_history.h"

#include <gtest/gtest.h>

#include <set>

#include "display/display_object_base.h"

namespace corvane {
namespace {

TEST(TweenTagHistoryTest, EveryTweenIdOfTheTableRoundTripsThroughItsName) {
  std::set<int32_t> ids;
  for (const CDisplayProperty& property : kDisplayProperties) {
    SCOPED_TRACE(property.name);
    ETweenProperty id = kTweenNone;
    const bool known = TweenPropertyFromName(std::string(property.name), id);
    EXPECT_EQ(known, property.tween != kTweenNone);
    if (!known) continue;
    EXPECT_EQ(id, property.tween);
    EXPECT_EQ(TweenPropertyName(id), property.name);
    EXPECT_TRUE(ids.insert(id).second) << "one property per tween id";
  }
  // Every id names a property.
  for (int32_t id = 0; id < kTweenPropertyCount; ++id) EXPECT_TRUE(ids.count(id)) << id;
  ETweenProperty id = kTweenLeft;
  EXPECT_FALSE(TweenPropertyFromName("colour", id));
  EXPECT_EQ(TweenPropertyName(kTweenNone), "");
}

TEST(TweenTagHistoryTest, ScriptValuesAreConvertedOnlyForScales) {
  struct CCase {
    ETweenProperty id;
    int32_t script;
    int32_t tweened;
    int32_t readBack;
  };
  const CCase cases[] = {
      {kTweenLeft, -15, -15, -15},       {kTweenTop, 40, 40, 40},
      {kTweenAlpha, 300, 300, 300},      {kTweenRotate, 450, 450, 90},
      {kTweenXScale, 150, 98304, 150},   {kTweenYScale, -50, -32768, -50},
      {kTweenXScale, 33, 21626, 33},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << TweenPropertyName(c.id) << " " << c.script);
    const int32_t tweened = TweenValueFromScript(c.id, c.script);
    EXPECT_EQ(tweened, c.tweened);
    CDisplayObject object;
    WriteTweenProperty(object, c.id, tweened);
    EXPECT_EQ(ReadTweenProperty(object, c.id), c.readBack);
  }
}

}  // namespace
}  // namespace corvane

/*
 * Checks how layer parameter text becomes display-object properties. Percentages turn into
 * fixed-point scales where 100 percent is 65536, each known name reaches its setter, unknown names
 * are ignored, and malformed values leave the property as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "display/display_object_base.h"
#include "display/layer_properties.h"

namespace corvane {
namespace {

TEST(LayerPropertiesTest, PercentToFixedTruncatesAndSaturates) {
  // Each result is percent * 65536 / 100 truncated toward zero, so 33 gives 21626.88 and then
  // 21626. 3276800 would give 2^31, one past INT32_MAX, so it saturates, while -3276800 gives
  // exactly INT32_MIN.
  const std::pair<int32_t, int32_t> cases[] = {
      {100, 65536},         {150, 98304},         {-50, -32768},       {0, 0},
      {1, 655},             {-1, -655},           {33, 21626},         {3276799, 2147482992},
      {3276800, INT32_MAX}, {INT32_MAX, INT32_MAX}, {-3276800, INT32_MIN}, {INT32_MIN, INT32_MIN},
  };
  for (auto [percent, fixed] : cases) EXPECT_EQ(PercentToFixed(percent), fixed) << percent;
}

CDisplayObject Applied(const std::map<std::string, std::string>& params) {
  CDisplayObject object;
  ApplyLayerProperties(object, params);
  return object;
}

TEST(LayerPropertiesTest, VocabularyReachesEverySetter) {
  // Rotate 450 stores 90, and xscale 150 and yscale -50 become 98304 and -32768. The unknown name
  // changes nothing checked here.
  CDisplayObject o = Applied({{"left", "10"},
                              {"top", "-20"},
                              {"alpha", "300"},
                              {"anchorx", "4"},
                              {"anchory", "5"},
                              {"rotate", "450"},
                              {"xscale", "150"},
                              {"yscale", "-50"},
                              {"reversex", "1"},
                              {"reversey", ""},
                              {"visible", "0"},
                              {"clip", "1,2,30,40"},
                              {"layermode", "multiply"},
                              {"unknown", "7"}});
  EXPECT_EQ(o.GetX(), 10);
  EXPECT_EQ(o.GetY(), -20);
  EXPECT_EQ(o.GetAlpha(), 300) << "alpha is not clamped";
  EXPECT_EQ(o.GetAnchorX(), 4);
  EXPECT_EQ(o.GetAnchorY(), 5);
  EXPECT_EQ(o.GetRotate(), 90);
  EXPECT_EQ(o.GetXScale(), 98304);
  EXPECT_EQ(o.GetYScale(), -32768);
  EXPECT_TRUE(o.GetReverseX());
  EXPECT_TRUE(o.GetReverseY()) << "switches are on unless exactly \"0\"";
  EXPECT_FALSE(o.GetVisible());
  EXPECT_EQ(o.GetClip(), CRect(1, 2, 30, 40, true));
  EXPECT_EQ(o.GetLayerMode(), kLayerModeMultiply);
}

TEST(LayerPropertiesTest, MalformedValuesLeaveTheProperty) {
  struct CCase {
    const char* clip;
    bool applied;
  };
  // A clip needs exactly four comma-separated fields. "a,,3,4" still counts, because its result
  // differs from the default clip.
  const CCase clips[] = {{"1,2,3", false}, {"1,2,3,4,5", false}, {"", false}, {"1,2,3,4", true}, {"a,,3,4", true}};
  for (const auto& c : clips) {
    CDisplayObject o = Applied({{"clip", c.clip}});
    EXPECT_EQ(o.GetClip() != CRect(), c.applied) << c.clip;
  }
  // Mode names must match exactly, including case. A number, an empty text or the colorkey
  // spelling leaves the earlier add mode in place.
  for (const char* mode : {"Normal", "colorkey", "3", ""}) {
    CDisplayObject o;
    o.SetLayerMode(kLayerModeAdd);
    ApplyLayerProperties(o, {{"layermode", mode}});
    EXPECT_EQ(o.GetLayerMode(), kLayerModeAdd) << mode;
  }
  const std::pair<const char*, int32_t> modes[] = {
      {"normal", kLayerModeNormal}, {"add", kLayerModeAdd}, {"screen", kLayerModeScreen}, {"multiply", kLayerModeMultiply}};
  for (auto [name, value] : modes) EXPECT_EQ(LayerModeFromName(name), value) << name;
  EXPECT_EQ(Applied({{"left", "99999999999"}}).GetX(), INT32_MAX) << "numbers saturate like a 32-bit strtol";
  // Leading digits are read and trailing text is dropped, so 12px gives 12.
  EXPECT_EQ(Applied({{"top", "12px"}}).GetY(), 12);
}

}  // namespace
}  // namespace corvane

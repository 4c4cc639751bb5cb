// The display property table against the objects it describes: each name,
// applied the way the layer tags apply it, reaches its own property and no
// other, and marks the dirty bits the table gives it.
#include "display/display_property_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/display_object_base.h"
#include "display/layer_properties.h"
#include "display/progressive_display_object_set.h"

namespace corvane {
namespace {

// Parameter texts per parse kind; the walk uses the first one that changes
// the property of a new object.
std::vector<std::string> SampleTexts(EDisplayPropertyParse parse) {
  switch (parse) {
    case kParseInt:
      return {"7", "0"};
    case kParsePercent:
      return {"150", "100"};
    case kParseSwitch:
      return {"1", "0"};
    case kParseClip:
      return {"1,2,30,40"};
    case kParseLayerMode:
      return {"add", "normal"};
  }
  return {};
}

std::vector<CDisplayPropertyValue> ReadAll(const IDisplayObject& object) {
  std::vector<CDisplayPropertyValue> values;
  for (const CDisplayProperty& property : kDisplayProperties) values.push_back(property.access.read(object));
  return values;
}

struct CObjectKind {
  const char* name;
  std::function<std::shared_ptr<IDisplayObject>()> make;
};

TEST(DisplayPropertyTableTest, EachNameSetsOnlyItsPropertyAndMarksItsDirtyBits) {
  const CObjectKind kinds[] = {
      {"display object", [] { return std::make_shared<CDisplayObject>(); }},
      {"group node", [] { return std::make_shared<CProgressiveDisplayObjectSet>(); }},
  };
  std::set<std::string_view> names;
  for (const CObjectKind& kind : kinds) {
    for (size_t index = 0; index < std::size(kDisplayProperties); ++index) {
      const CDisplayProperty& property = kDisplayProperties[index];
      SCOPED_TRACE(::testing::Message() << kind.name << ": " << property.name);
      names.insert(property.name);
      bool changed = false;
      for (const std::string& text : SampleTexts(property.parse)) {
        std::shared_ptr<IDisplayObject> object = kind.make();
        object->Draw(CMatrix2D(), 255);
        ASSERT_EQ(object->GetDirtyFlags(), 0);
        const std::vector<CDisplayPropertyValue> before = ReadAll(*object);
        ApplyLayerProperties(*object, {{std::string(property.name), text}});
        const std::vector<CDisplayPropertyValue> after = ReadAll(*object);
        if (after[index] == before[index]) {
          EXPECT_EQ(object->GetDirtyFlags(), 0) << text;
          continue;
        }
        changed = true;
        for (size_t other = 0; other < after.size(); ++other) {
          if (other != index) {
            EXPECT_EQ(after[other], before[other]) << kDisplayProperties[other].name;
          }
        }
        // No layermode name reaches the colour-key mode, the only one that
        // marks a bit; visible 0 hides the object, whose bits then read 0.
        int32_t expected = property.dirty;
        if (property.parse == kParseLayerMode || !object->GetVisible()) expected = 0;
        EXPECT_EQ(object->GetDirtyFlags(), expected) << text;
        break;
      }
      EXPECT_TRUE(changed) << "no sample text changes the property";
    }
  }
  EXPECT_EQ(names.size(), std::size(kDisplayProperties)) << "names are unique";
}

TEST(DisplayPropertyTableTest, ColourKeyModeMarksTheLayerModeBits) {
  const CDisplayProperty* layermode = FindDisplayProperty("layermode");
  ASSERT_NE(layermode, nullptr);
  CDisplayObject object;
  object.Draw(CMatrix2D(), 255);
  layermode->access.write(object, int32_t{kLayerModeColorKey});
  EXPECT_EQ(object.GetDirtyFlags(), layermode->dirty);
  EXPECT_NE(layermode->dirty, 0);
}

TEST(DisplayPropertyTableTest, ParsedTextHasTheTypeOfTheAccessors) {
  // A value of another alternative would write nothing.
  for (const CDisplayProperty& property : kDisplayProperties) {
    SCOPED_TRACE(property.name);
    CDisplayObject object;
    for (const std::string& text : SampleTexts(property.parse)) {
      std::optional<CDisplayPropertyValue> value = ParseDisplayPropertyValue(property.parse, text);
      ASSERT_TRUE(value.has_value()) << text;
      EXPECT_EQ(value->index(), property.access.read(object).index()) << text;
    }
  }
}

TEST(DisplayPropertyTableTest, LookupsFindEveryEntryAndNothingElse) {
  for (const CDisplayProperty& property : kDisplayProperties) {
    EXPECT_EQ(FindDisplayProperty(property.name), &property);
    if (property.tween != kTweenNone) {
      EXPECT_EQ(FindTweenedProperty(property.tween), &property);
    }
  }
  for (const char* name : {"", "Left", "colour", "left "}) EXPECT_EQ(FindDisplayProperty(name), nullptr) << name;
  EXPECT_EQ(FindTweenedProperty(kTweenNone), nullptr);
  EXPECT_EQ(FindTweenedProperty(kTweenPropertyCount), nullptr);
}

}  // namespace
}  // namespace corvane

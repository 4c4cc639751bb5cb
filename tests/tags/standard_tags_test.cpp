#include <gtest/gtest.h>

#include "engine/tag_table.h"
#include "tags/placeholder_tags.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

// The placeholders are only for tags nobody handles yet: a name that a real
// group registers must come off the list, or the placeholder would hide a
// missing registration when the order changes.
TEST(StandardTagsTest, PlaceholdersNameNoRealTag) {
  CTagTable real;
  RegisterStandardTags(real);
  CTagTable withoutPlaceholders;
  for (auto group : {RegisterControlFlowTags, RegisterWaitTags, RegisterVarTags, RegisterFileTags,
                     RegisterInputTags, RegisterLayerTags, RegisterAnimeTags, RegisterTweenTags,
                     RegisterTransitionTags, RegisterEventTags, RegisterPlayModeTags, RegisterMessageTags,
                     RegisterLinkTags, RegisterBacklogTags, RegisterLuaTags, RegisterSoundTags,
                     RegisterVideoTags, RegisterSaveTags, RegisterDebugTags, RegisterNetTags,
                     RegisterSliderTags, RegisterWidgetTags})
    group(withoutPlaceholders);
  for (const std::string& name : PlaceholderTagNames()) {
    EXPECT_FALSE(withoutPlaceholders.Has(name)) << name;
    EXPECT_TRUE(real.Has(name)) << name;
  }
  EXPECT_EQ(real.All().size(), withoutPlaceholders.All().size() + PlaceholderTagNames().size());
}

}  // namespace
}  // namespace corvane

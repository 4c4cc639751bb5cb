// var's questions about message pages, the backlog and the layer tree.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/engine_fixture.h"
#include "motion/tween_registry.h"
#include "tags/layer/layer_tags_fixture.h"

namespace corvane::testing {
namespace {

class VarPageFunctionsTest : public EngineTest {
 protected:
  void TearDown() override {
    CTweenRegistry::Instance().DeleteAllTweens();
    engine.reset();
    EngineTest::TearDown();
  }
  std::vector<std::string> Array(const std::string& name) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < engine->Variables().GetInt(name + ".size"); ++i) out.push_back(Var(name + "." + std::to_string(i)));
    return out;
  }
};

bool Contains(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

TEST_F(VarPageFunctionsTest, MessageAndBacklogPagesAsLinesOfText) {
  // Lines that begin with an ASCII letter are line tags, so the text comes as print.
  Play("[font face=IPAGothic size=20]\n[print data=\"a,b\"]\n"
       "[var name=m system=get_message_tags][var name=mf system=get_message_tags allfont=1]"
       "[var name=none system=get_message_tags id=nolayer]\n[rp]\n[print data=c]\n[rp]\n"
       "[var name=bs system=get_backlog_size][var name=b0 system=get_backlog_tags page=0]"
       "[var name=bf system=get_backlog_tags page=0 allfont=1][var name=bx system=get_backlog_tags page=2]"
       "[var name=bn system=get_backlog_tags page=-1]"
       "[var name=w system=get_message_layer_width][var name=h system=get_message_layer_height]\n[stop]\n",
       5);
  const std::vector<std::string> page = Array("m");
  EXPECT_TRUE(Contains(page, "print,data,a\\,b")) << ::testing::PrintToString(page);
  // The font tag is one of the page's recorded tags; the font stack comes only with allfont.
  EXPECT_EQ(page.front(), "font,face,IPAGothic,size,20");
  const std::vector<std::string> withFonts = Array("mf");
  ASSERT_GT(withFonts.size(), page.size());
  EXPECT_EQ(withFonts.front().rfind("font,", 0), 0u) << withFonts.front();
  EXPECT_EQ(std::vector<std::string>(withFonts.end() - static_cast<long>(page.size()), withFonts.end()), page);
  EXPECT_EQ(engine->Variables().Find("none.size"), nullptr);

  EXPECT_EQ(Var("bs"), "2");
  EXPECT_TRUE(Contains(Array("b0"), "print,data,a\\,b"));
  EXPECT_EQ(Array("bf").front().rfind("font,", 0), 0u);
  EXPECT_EQ(engine->Variables().Find("bx.size"), nullptr);
  EXPECT_EQ(engine->Variables().Find("bn.size"), nullptr);
  const CTextRendererProperty& text = engine->Messages().Current().GetProperty();
  EXPECT_EQ(Var("w"), std::to_string(text.width));
  EXPECT_EQ(Var("h"), std::to_string(text.height));
}

TEST_F(VarPageFunctionsTest, ALayerWithoutAPageRecordSetsNothing) {
  // "Nothing is set when there is no record": a message layer made (as a
  // load makes the layers placed in the tree) without a page of its own.
  game.Write("main.iet", "[var name=side system=get_message_tags id=side]\n[stop]\n");
  ASSERT_TRUE(Start());
  engine->Messages().Select("side");
  Run(5);
  EXPECT_EQ(engine->Variables().Find("side.size"), nullptr);
  EXPECT_EQ(engine->Messages().FindPage("side"), nullptr) << "asking made a record";
}

using VarLayerInfoTest = LayerTagsTest;

TEST_F(VarLayerInfoTest, OneLayerAndTheWholeTree) {
  // An image layer has no children: bg is the group its child makes.
  Boot("[lyc id=bg.face file=sprite]"
       "[lyprop id=bg left=4 top=-5 xscale=150 yscale=50 alpha=128 visible=0 rotate=30 layermode=add]"
       "[var name=one system=get_layer_info id=bg][var name=gone system=get_layer_info id=nothing]"
       "[var name=all system=get_layer_info][var name=map system=get_layer_info style=map]\n[stop]\n");
  const CProgressiveDisplayObjectSet* bg = engine->Graphics().Root()->FindChildRaw("bg");
  const CProgressiveDisplayObjectSet* face = engine->Graphics().Root()->FindChildRaw("bg.face");
  ASSERT_TRUE(bg && face);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"left", "4"},    {"top", "-5"},   {"width", std::to_string(bg->GetWidth())},
      {"height", std::to_string(bg->GetHeight())},         {"alpha", "128"}, {"xscale", "150"},
      {"yscale", "50"}, {"rotate", "30"}, {"layermode", "1"}, {"visible", "0"}};
  for (const auto& [field, value] : expected) {
    EXPECT_EQ(Var("one." + field), value) << field;
    EXPECT_EQ(Var("all.0." + field), value) << field;
    EXPECT_EQ(Var("map.bg." + field), value) << field;
  }
  EXPECT_EQ(engine->Variables().Find("gone.left"), nullptr);
  EXPECT_EQ(Var("all.size"), "2");
  EXPECT_EQ(Var("all.0.id"), "bg");
  EXPECT_EQ(Var("all.1.id"), "bg.face");
  EXPECT_EQ(Var("all.1.width"), std::to_string(face->GetWidth()));
  EXPECT_EQ(Var("map.bg.face.id"), "bg.face");
  EXPECT_EQ(Var("map.bg.face.visible"), "1");
  EXPECT_EQ(Var("map.size"), "2");
}

}  // namespace
}  // namespace corvane::testing

// The backlog in the interpreter: the pages rp stores (and when it does
// not), the backlog and writebacklog tags, and the backlog opened, paged
// and closed with the keys while a click wait is on, in its own layer or in
// a layer the scenario writes to. Pages and the scenario's text are told
// apart by length: every line here is a run of one character.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/keyed_engine_test.h"
#include "engine/message_layers.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;

// Each test boots main.iet with the fake keys, so arrow keys, Escape and the left button reach the
// engine as the tests press them.
class BacklogTagsTest : public KeyedEngineTest {
 protected:
  // Runs one frame after booting, so a test starts from the state the script has reached by then;
  // a script that stops at @ is already in its click wait.
  void Boot(const std::string& script) {
    BootWithKeys(script);
    Step();
  }
  // The stored pages behind the backlog view; they are counted and read here, while the view
  // decides what is shown.
  CBackLog& Pages() { return engine->Backlog().Pages(); }
  // Each stored page as the text of its prints.
  std::vector<std::string> StoredTexts() {
    std::vector<std::string> out;
    for (size_t i = 0; i < Pages().PageCount(); ++i) {
      out.emplace_back();
      // Only print blocks add text, and a page's prints are joined: the page いい, [rt], う reads
      // いいう, and font tags on it add nothing.
      for (const CScriptBlock& block : Pages().PageTags(i))
        if (block.name == "print") out.back() += block.Get("data");
    }
    return out;
  }
  CTextRenderer& Layer(const std::string& name) { return *engine->Messages().Find(name); }

};

TEST_F(BacklogTagsTest, RpStoresThePagesTheSettingsAskFor) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<std::string> stored;
  };
  // In the third case the bare [writebacklog] leaves storing off, so う is lost. In the last case
  // the first page holds only a font tag and an [rt], so no page is kept for it.
  const Case cases[] = {
      {"rp stores each page", "あ\n[rp]\nいい\n[rt]\nう\n[rp]\n", {"あ", "いいう"}},
      {"backlog=0 leaves one out", "あ\n[rp backlog=0]\nい\n[rp]\n", {"い"}},
      {"writebacklog turns storing off; backlog=1 still stores",
       "[writebacklog mode=0]\nあ\n[rp]\nい\n[rp backlog=1]\n[writebacklog]\nう\n[rp]\n",
       {"い"}},
      {"writebacklog mode=1 turns it back on", "[writebacklog mode=0]\n[writebacklog mode=1]\nあ\n[rp]\n", {"あ"}},
      {"a page without text is not stored", "[font size=30]\n[rt]\n[rp]\nあ\n[rp]\n", {"あ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot(std::string(c.script) + "[stop]\n");
    EXPECT_EQ(StoredTexts(), c.stored);
    // Destroys the engine so that the next case boots a new one and its pages are counted on their
    // own.
    engine.reset();
  }
}

// The first page keeps its font tags. The second page is stored after includefont=0, so the
// [font]…[/font] around う and its starting font stack are both dropped.
TEST_F(BacklogTagsTest, PagesKeepTheirFontTagsUnlessIncludefontIsOff) {
  Boot("あ\n[font size=30]\nい\n[rp]\n[backlog includefont=0]\n[font size=26]\nう\n[/font]\n[rp]\n[stop]\n");
  ASSERT_EQ(Pages().PageCount(), 2u);
  std::vector<std::string> first, second;
  for (const CScriptBlock& block : Pages().PageTags(0)) first.push_back(block.name);
  for (const CScriptBlock& block : Pages().PageTags(1)) second.push_back(block.name);
  EXPECT_THAT(first, ElementsAre("font", "print", "font", "print"));
  EXPECT_THAT(second, ElementsAre("print"));
  ASSERT_EQ(Pages().PageFonts(0).size(), 1u) << "the stack the page began with: the default style";
  EXPECT_TRUE(Pages().PageFonts(1).empty());
}

TEST_F(BacklogTagsTest, BacklogTagSettings) {
  Boot("あ\n[rp]\n[stop]\n");
  CBacklogView& backlog = engine->Backlog();
  EXPECT_FALSE(engine->PlayModes().backlogAllowed);
  // The hide value splits at commas only, so y/z stays one entry.
  engine->ExecuteBlock(CScriptBlock("backlog", {{"hide", "x,y/z"}}, 1), false);
  EXPECT_TRUE(engine->PlayModes().backlogAllowed) << "only hide given still allows";
  EXPECT_THAT(backlog.hidden, ElementsAre("x", "y/z"));
  EXPECT_EQ(backlog.ExtraLayer(), "");

  // allow=0 turns the backlog off again. messagelayer makes the side layer with the default font
  // size, and the current scenario layer stays "".
  engine->ExecuteBlock(CScriptBlock("backlog", {{"allow", "0"}, {"layer", "icon"}, {"messagelayer", "side"}}, 1), false);
  EXPECT_FALSE(engine->PlayModes().backlogAllowed);
  EXPECT_EQ(backlog.ExtraLayer(), "icon");
  EXPECT_THAT(backlog.hidden, ElementsAre("x", "y/z")) << "without hide the list stays";
  EXPECT_EQ(backlog.layer, "side");
  EXPECT_TRUE(engine->Messages().Has("side")) << "the layer is made";
  EXPECT_EQ(engine->Messages().CurrentLayerName(), "");
  EXPECT_EQ(Layer("side").GetProperty().size, engine->Messages().DefaultFont().size);

  ASSERT_EQ(Pages().PageCount(), 1u);
  // This tag has no layer, so the extra layer set by the previous tag is dropped. A tag that
  // should keep it must name it again.
  engine->ExecuteBlock(CScriptBlock("backlog", {{"clear", "0"}}, 1), false);
  EXPECT_EQ(Pages().PageCount(), 1u);
  EXPECT_EQ(backlog.ExtraLayer(), "") << "no layer: the icon is off";
  engine->ExecuteBlock(CScriptBlock("backlog", {{"clear", "1"}}, 1), false);
  EXPECT_EQ(Pages().PageCount(), 0u);
}

TEST_F(BacklogTagsTest, KeysOpenPageAndCloseTheBacklogInItsLayer) {
  // Two pages are stored, of one and of two characters. The three-character line is still on the
  // scenario layer at @ and never reaches the backlog, so each character count names exactly one
  // page.
  Boot("[backlog]\nあ\n[rp]\nああ\n[rp]\nあああ\n@\n[var name=done data=1]\n[stop]\n");
  ASSERT_EQ(engine->State(), kStateClickWait);
  CTextRenderer& scenario = Layer("");
  CTextRenderer& shown = Layer("backlog");
  ASSERT_EQ(scenario.GetCharCount(), 3);

  Press(kKeyUpArrow);
  ASSERT_EQ(engine->State(), kStateBacklog);
  EXPECT_EQ(shown.GetCharCount(), 2) << "the newest page";
  EXPECT_FALSE(scenario.GetVisible());
  EXPECT_TRUE(shown.GetVisible());
  Press(kKeyUpArrow);
  EXPECT_EQ(shown.GetCharCount(), 1);
  Press(kKeyUpArrow);
  EXPECT_EQ(shown.GetCharCount(), 1) << "the oldest page stays";
  EXPECT_EQ(engine->State(), kStateBacklog);
  Press(kKeyDownArrow);
  EXPECT_EQ(shown.GetCharCount(), 2);
  Press(kKeyDownArrow);
  EXPECT_EQ(engine->State(), kStateClickWait) << "past the newest page it closes";
  EXPECT_EQ(shown.GetCharCount(), 0);
  EXPECT_TRUE(scenario.GetVisible());
  EXPECT_EQ(scenario.GetCharCount(), 3);
  EXPECT_EQ(Var("done"), "");
  // The click wait held through the backlog, and this click is what lets the script go on.
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("done"), "1");
}

TEST_F(BacklogTagsTest, ABacklogInAScenarioLayerGivesThePageBack) {
  Boot("[chgmsg id=talk]\n[font face=IPAGothic size=24]\nい\n[rp]\n[font size=30]\nああ\n[rt]\nう\n"
       "[backlog messagelayer=talk]\n@\n[stop]\n");
  ASSERT_EQ(engine->State(), kStateClickWait);
  CTextRenderer& talk = Layer("talk");
  // The record is copied before the backlog opens, so the rebuild after Escape can be checked to
  // replay it without adding to it.
  const std::vector<CScriptBlock> record = engine->Messages().Page("talk").tags;
  ASSERT_EQ(talk.GetCharCount(), 3);
  ASSERT_EQ(talk.GetProperty().size, 30);

  Press(kKeyUpArrow);
  ASSERT_EQ(engine->State(), kStateBacklog);
  EXPECT_EQ(talk.GetCharCount(), 1) << "the stored page replaces the scenario's";
  EXPECT_TRUE(talk.GetVisible());
  Press(kKeyEscape);
  ASSERT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(talk.GetCharCount(), 3);
  // The rebuilt page is ああ, [rt], う, so it is back on its second line and fully typed.
  EXPECT_EQ(talk.GetLineIndex(), 1);
  EXPECT_TRUE(talk.IsTypingDone());
  EXPECT_EQ(talk.GetProperty().size, 30);
  EXPECT_EQ(engine->Messages().Page("talk").tags, record) << "rebuilding records nothing";
  // Three entries: the default style, the 24-pixel IPAGothic font and the 30-pixel font, the stack
  // as the scenario left it.
  EXPECT_EQ(engine->Messages().FontStack("talk").size(), 3u);
  EXPECT_EQ(engine->Messages().CurrentLayerName(), "talk");
}

// The reset closes the open view and turns the backlog off again. The stored page and the default
// layer name backlog stay.
TEST_F(BacklogTagsTest, PagesOutliveAResetAndTheOpenViewDoesNot) {
  Boot("[backlog]\nあ\n[rp]\n@\n");
  Press(kKeyUpArrow);
  ASSERT_EQ(engine->State(), kStateBacklog);
  ASSERT_TRUE(Pages().IsOpen());
  ASSERT_FALSE(engine->Reset());
  EXPECT_FALSE(Pages().IsOpen()) << "the renderer went with the reset";
  EXPECT_EQ(StoredTexts(), std::vector<std::string>{"あ"});
  EXPECT_FALSE(engine->PlayModes().backlogAllowed);
  EXPECT_EQ(engine->Backlog().layer, "backlog");
  EXPECT_TRUE(Pages().Scroll(true, false));
}

}  // namespace
}  // namespace corvane::testing

// The link tags played by the interpreter with a hand-driven mouse: a click
// on linked text calls its label once, the tags that disable and enable the
// links, what the page record keeps, and clicks that wait while the
// backlog is shown.
//
// The text uses IPAGothic at 20 pixels: the first character covers about
// x 0 to 19 and, under the 8-pixel ruby row, y 8 to 28.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/message_layers.h"
#include "engine/wait_fixture.h"
#include "motion/tween_registry.h"
#include "text/linkable_text_renderer.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char kLinkedText[] = "[font face=IPAGothic size=20][link label=hit call=1]あい[/link]\n";
constexpr const char kTarget[] = "*hit\n[var name=hit data=$hit+1]\n[return]\n";

class LinkTagsTest : public WaitTest {
 protected:
  void TearDown() override {
    // Glow tweens must not outlive the characters' engine.
    CTweenRegistry::Instance().DeleteAllTweens();
    WaitTest::TearDown();
  }
  void Run(const std::string& name, CScriptBlock::Params params = {}) {
    engine->ExecuteBlock(CScriptBlock(name, std::move(params), 1), false);
  }
  // Points at the first character and clicks it.
  void ClickText() {
    keys.pointer = CPoint(10, 18);
    Step();
    Press(kKeyLeftButton);
  }
};

TEST_F(LinkTagsTest, AClickCallsTheLabelOnceUntilTheLinksAreEnabled) {
  Boot(std::string(kLinkedText) + "[stop]\n" + kTarget);
  ClickText();
  EXPECT_EQ(Var("hit"), "1");
  EXPECT_EQ(engine->State(), kStateStopped) << "the call returned into the stop";
  ClickText();
  EXPECT_EQ(Var("hit"), "1") << "a clicked page takes no second click";
  Run("linkenable");
  ClickText();
  EXPECT_EQ(Var("hit"), "2");
  // The record rebuilds the link: its block carries the file it jumps into.
  std::vector<std::string> recorded;
  for (const CScriptBlock& block : engine->Messages().Page("").tags) recorded.push_back(block.name);
  EXPECT_THAT(recorded, ElementsAre("font", "link", "print", "/link"));
  EXPECT_EQ(engine->Messages().Page("").tags.at(1).Get("file"), "main.iet");
}

TEST_F(LinkTagsTest, DisabledLinksWaitForLinkenableOrLinkreset) {
  struct Case {
    std::vector<std::string> tags;
    const char* hit;
  };
  const Case cases[] = {
      {{"linkdisable"}, ""},
      {{"linkdisable", "linkreset"}, "1"},
      {{"linkdisable", "linkenable"}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags.back());
    Boot(std::string(kLinkedText) + "[stop]\n" + kTarget);
    for (const std::string& tag : c.tags) Run(tag);
    ClickText();
    EXPECT_EQ(Var("hit"), c.hit);
    EXPECT_THAT(engine->Messages().Page("").tags, ::testing::SizeIs(4u)) << "these tags record nothing";
  }
}

TEST_F(LinkTagsTest, AClickWhileTheBacklogIsShownWaitsUntilItCloses) {
  Boot(std::string(kLinkedText) + "@\n[stop]\n" + kTarget);
  engine->PlayModes().backlogAllowed = true;
  Press(kKeyUpArrow);
  ASSERT_EQ(engine->State(), kStateBacklog);
  ClickText();
  EXPECT_EQ(Var("hit"), "");
  ASSERT_EQ(engine->DeferredLayerEvents().size(), 1u);
  EXPECT_EQ(engine->DeferredLayerEvents().front().name, "link");
  Press(kKeyEscape);
  Steps(2);
  EXPECT_EQ(Var("hit"), "1");
  EXPECT_EQ(engine->State(), kStateClickWait) << "the call returned into the click wait";
}

TEST_F(LinkTagsTest, EveryMessageLayerCanHoldLinks) {
  Boot("[chgmsg id=other]\n[stop]\n");
  for (const auto& [name, entry] : engine->Messages().Layers()) {
    SCOPED_TRACE(name);
    EXPECT_NE(dynamic_cast<CLinkableTextRenderer*>(entry.renderer.get()), nullptr);
  }
}

}  // namespace
}  // namespace corvane::testing

// The seton and delon tags and how handler blocks fire: layer events (one
// per frame without penetration, deferred while the messages are away), key
// handlers, engine events, sound-finish handlers and handler-only blocks.
#include <gmock/gmock.h>

#include "display/corvane_layer.h"
#include "engine/wait_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Two handler labels, each counting its firings in its own variable and then returning; a value of
// 1 means exactly one firing.
constexpr const char* kHandlers =
    "*a\n[var name=a data=$a+1]\n[return]\n*b\n[var name=b data=$b+1]\n[return]\n";

// Adds to WaitTest a way to put image layers under the root and to run one tag without a script
// line.
class EventTagsTest : public WaitTest {
 protected:
  // An opaque 100x100 image layer at the top left, under the pointer.
  CCorvaneLayerPtr AddLayer(const std::string& id) {
    CGraphicsCore& graphics = engine->Graphics();
    std::shared_ptr<ISurface> surface = graphics.SurfaceFactory().Create();
    EXPECT_FALSE(surface->Init(100, 100, 1, 0));
    std::shared_ptr<ILayer> layer = graphics.LayerFactory().Create();
    layer->SetSurface(surface);
    CCorvaneLayerPtr node = CCorvaneLayer::MakeImageLayer(layer);
    graphics.Root()->SetChild(id, node);
    graphics.Root()->Commit();
    return node;
  }
  // Runs a block built here as though the script had reached it.
  void Run(const CScriptBlock& block) { engine->ExecuteBlock(block, false); }
};

TEST_F(EventTagsTest, ClickWithoutPenetrationReachesOneLayerPerFrame) {
  struct Case {
    const char* penetration;
    const char* a;
    const char* b;
  };
  // b is above a (names in descending order see the pointer first).
  const Case cases[] = {{nullptr, "", "1"}, {"0", "", "1"}, {"1", "1", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.penetration ? c.penetration : "absent");
    Boot(std::string("[stop]\n") + kHandlers);
    AddLayer("a");
    AddLayer("b");
    for (const char* id : {"a", "b"}) {
      CScriptBlock::Params params = {{"id", id}, {"label", id}, {"call", "1"}};
      if (c.penetration) params["penetration"] = c.penetration;
      // call=1 makes the handler a call, so it returns to the stopped script.
      Run(CScriptBlock("setonclick", params, 0));
    }
    Press(kKeyLeftButton);
    // Two steps leave room for a second frame, so an empty a shows the click did not reach it
    // later either.
    Steps(2);
    EXPECT_EQ(Var("a"), c.a);
    EXPECT_EQ(Var("b"), c.b);
    EXPECT_EQ(engine->State(), kStateStopped) << "the handlers returned into the stop";
  }
}

TEST_F(EventTagsTest, LayerEventsWaitWhileTheBacklogIsShown) {
  Boot(std::string("@\n[stop]\n") + kHandlers);
  AddLayer("a");
  Run(CScriptBlock("setonclick", {{"id", "a"}, {"label", "a"}, {"call", "1"}}, 0));
  engine->PlayModes().backlogAllowed = true;
  // backlogAllowed is set so that Up arrow can open the backlog from the @ click wait.
  Press(kKeyUpArrow);
  ASSERT_EQ(engine->State(), kStateBacklog);
  Press(kKeyLeftButton);
  // The click is queued rather than run while the backlog is shown.
  EXPECT_EQ(engine->DeferredLayerEvents().size(), 1u);
  EXPECT_EQ(Var("a"), "");
  Press(kKeyEscape);
  // Once Escape closes the backlog, the queued click runs within two steps and the script is back
  // in its click wait.
  Steps(2);
  EXPECT_EQ(Var("a"), "1");
  EXPECT_TRUE(engine->DeferredLayerEvents().empty());
  EXPECT_EQ(engine->State(), kStateClickWait);
}

TEST_F(EventTagsTest, DelonRemovesTheHandlerAndMissingLayersAreIgnored) {
  Boot(std::string("[stop]\n") + kHandlers);
  CCorvaneLayerPtr a = AddLayer("a");
  Run(CScriptBlock("setonrollover", {{"id", "a"}, {"label", "a"}}, 0));
  Run(CScriptBlock("setonclick", {{"id", "missing"}, {"label", "a"}}, 0));
  // Slot 1 is the one setonrollover fills, as the checks around delonrollover show.
  EXPECT_TRUE(static_cast<bool>(a->GetHandler(1)));
  Run(CScriptBlock("delonrollover", {{"id", "a"}}, 0));
  Run(CScriptBlock("delonclick", {{"id", "missing"}}, 0));
  EXPECT_FALSE(static_cast<bool>(a->GetHandler(1)));
  EXPECT_TRUE(log.empty());
}

TEST_F(EventTagsTest, KeyHandlerTakesTheKeyBeforeTheClickWait) {
  Boot("[setonpush key=13 label=a call=1]\n@\n[var name=after data=1]\n[stop]\n" + std::string(kHandlers));
  Press(kKeyEnter);
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("after"), "") << "Enter went to the handler, not to the advance";
  EXPECT_EQ(engine->State(), kStateClickWait);
  // Once the key handler is removed, the same key advances past @.
  Run(CScriptBlock("delonpush", {{"key", "13"}}, 0));
  Press(kKeyEnter);
  EXPECT_EQ(Var("after"), "1");
}

TEST_F(EventTagsTest, HandlerWithoutLabelStartsItsFileAfterRunningTheHandlerTag) {
  // With no label, the handler tag itself runs (var sets hit) and the file restarts at block 0. So
  // runs reaches 2 and seen copies hit.
  Boot("[var name=seen data=$hit]\n[var name=runs data=$runs+1]\n"
       "[setonpush key=72 handler=var name=hit data=yes]\n@\n");
  EXPECT_EQ(Var("runs"), "1");
  Press(72);
  EXPECT_EQ(Var("hit"), "yes");
  EXPECT_EQ(Var("seen"), "yes") << "the handler tag ran before block 0";
  EXPECT_EQ(Var("runs"), "2");
}

TEST_F(EventTagsTest, HandlerOnlyBlockKeepsTheMacroParameters) {
  game.Write("macro.iet", "*m\n@\n[var name=seen data=$p]\n[return]\n");
  Boot("[m p=kept]\n");
  ASSERT_EQ(engine->State(), kStateClickWait);
  // Fired while the macro waits at @. The handler must leave the macro's scope intact, so p still
  // reads kept after the click.
  EXPECT_FALSE(engine->FireHandlerBlock(CScriptBlock("h", {{"handler", "var"}, {"name", "hit"}, {"data", "1"}}, 0)));
  Step();
  EXPECT_EQ(Var("hit"), "1");
  EXPECT_EQ(engine->State(), kStateClickWait) << "the handler returned into the wait";
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("seen"), "kept");
}

TEST_F(EventTagsTest, EngineEventsFireTheirHandlersAndDelonEmptiesThem) {
  Boot("[setonautomodein label=a call=1]\n[setonautomodeout label=b call=1]\n[automode]\n@\n" +
       std::string(kHandlers));
  // Key A enters auto mode and fires a, and the click leaves it and fires b. After
  // delonautomodein, entering again still sets s.status.automode but runs no handler.
  Press(kKeyA);
  EXPECT_EQ(Var("a"), "1");
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("b"), "1");
  Run(CScriptBlock("delonautomodein", {}, 0));
  Press(kKeyA);
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("s.status.automode"), "1");
}

TEST_F(EventTagsTest, SoundFinishGoesToMusicOrTheNamedChannel) {
  Boot("[setonsoundfinish label=m]\n[setonsoundfinish id=se1 label=s]\n[delonsoundfinish id=se1]\n");
  // The fake sound records every registration in order. No id means music, and delonsoundfinish
  // registers an empty label for se1 instead of removing its entry.
  EXPECT_THAT(sound->finishHandlers, ElementsAre(Pair("music", "m"), Pair("se1", "s"), Pair("se1", "")));
}

}  // namespace
}  // namespace corvane::testing

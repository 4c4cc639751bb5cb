// User commands while waiting (menu, hide, backlog, auto mode, skipping,
// debug reload), the play-mode tags, and the transition, video and backlog
// states.
#include <gmock/gmock.h>

#include "display/corvane_layer.h"
#include "engine/wait_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class PlayModeTest : public WaitTest {
 protected:
  // An image layer at the root, visible.
  CCorvaneLayerPtr AddLayer(const std::string& id) {
    CCorvaneLayerPtr node = CCorvaneLayer::MakeImageLayer(engine->Graphics().LayerFactory().Create());
    engine->Graphics().Root()->SetChild(id, node);
    engine->Graphics().Root()->Commit();
    node->SetVisible(true);
    return node;
  }
};

// The commands of click waits and stops, and that a timed wait takes none.
TEST_F(PlayModeTest, TimedWaitIgnoresTheCommandsThatClickWaitsTake) {
  struct Case {
    const char* name;
    int32_t key;
    std::function<bool()> taken;
  };
  const Case cases[] = {
      {"menu", kKeyRightButton, [this] { return engine->InsideMenu(); }},
      {"hide", kKeySpace, [this] { return engine->State() == kStateHidden; }},
      {"auto mode", kKeyA, [this] { return Var("s.status.automode") == "1"; }},
      {"command skip", kKeyShift, [this] { return Var("s.status.commandskip") == "1"; }},
      {"key handler", 72, [this] { return Var("pushed") == "1"; }},
  };
  game.Write("rclick.iet", "[var name=menu data=1]\n@\n[return]\n");
  for (const char* wait : {"[wait time=100000]", "@"}) {
    const bool clickWait = std::string(wait) == "@";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(wait) + " " + c.name);
      Boot("[rclick]\n[hide]\n[automode]\n[skip unread=1]\n[setonpush key=72 label=pushed]\n" + std::string(wait) +
           "\n[stop]\n*pushed\n[var name=pushed data=1]\n[stop]\n");
      Press(c.key);
      EXPECT_EQ(c.taken(), clickWait);
      if (!clickWait) EXPECT_EQ(engine->State(), kStateWaiting);
    }
  }
}

TEST_F(PlayModeTest, AutoModeAdvancesAfterTheDelayOnceTextIsComplete) {
  messages->textComplete = false;
  Boot("[automode syncse=voice]\n[var name=s.automodewait data=200]\n@\n[var name=a data=1]\n@\n"
       "[var name=b data=1]\n[stop]\n");
  Press(kKeyA);
  EXPECT_EQ(Var("s.status.automode"), "1");
  Steps(20);
  EXPECT_EQ(Var("a"), "") << "no auto advance while the text is still typed";
  messages->textComplete = true;
  int frames = FramesUntilSet("a");
  EXPECT_GE(frames, 12);  // 200 ms
  EXPECT_LE(frames, 14);
  sound->playing = "voice";
  Steps(40);
  EXPECT_EQ(Var("b"), "") << "a playing sync channel holds the advance";
  sound->playing = "";
  EXPECT_EQ(FramesUntilSet("b", 2), 1);
}

TEST_F(PlayModeTest, ClickStopsAutoModeWithoutAdvancing) {
  Boot("[automode]\n@\n[var name=a data=1]\n");
  Press(kKeyA);
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("s.status.automode"), "0");
  Steps(120);
  EXPECT_EQ(Var("a"), "");
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("a"), "1");
}

TEST_F(PlayModeTest, StopEndsAutoModeUnlessToldNotTo) {
  Boot("[automode stopbystop=0]\n[exec command=automode]\n[stop]\n");
  EXPECT_EQ(Var("s.status.automode"), "1");
  engine->ExecuteBlock(CScriptBlock("automode", {{"stopbystop", "1"}}, 0), false);
  engine->ExecuteBlock(CScriptBlock("stop", {}, 0), false);
  EXPECT_EQ(Var("s.status.automode"), "0");
}

TEST_F(PlayModeTest, ControlSkipsClickWaitsOnlyWhileHeldAndAllowed) {
  struct Case {
    const char* name;
    const char* setting;
    int heldFrames;
    const char* step;
  };
  const Case cases[] = {
      {"held throughout", "", 100, "3"},
      {"released early", "", 3, "1"},
      {"not allowed", "[skip allow=0]\n", 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot(std::string(c.setting) + "@\n[var name=step data=1]\n[wait time=100]\n@\n[var name=step data=2]\n" +
         "[wait time=100]\n@\n[var name=step data=3]\n[stop]\n");
    for (int i = 0; i < c.heldFrames; ++i) Step({kKeyControl});
    Steps(30);
    EXPECT_EQ(Var("step"), c.step);
    // Released (or never started): the status is not left on.
    EXPECT_NE(Var("s.status.controlskip"), "1");
  }
}

TEST_F(PlayModeTest, CommandSkipStopsAtUnreadBlocksUnlessAllowed) {
  Boot("[setoncommandskipout label=out call=1]\n@\n[var name=a data=1]\n@\n[var name=b data=1]\n[stop]\n"
       "*out\n[var name=out data=1]\n[return]\n");
  Step({kKeyShift});
  EXPECT_EQ(Var("s.status.commandskip"), "1");
  Steps(3);
  EXPECT_EQ(Var("s.status.commandskip"), "0");
  EXPECT_EQ(Var("out"), "1");
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("b"), "") << "the next click wait holds again";
}

TEST_F(PlayModeTest, SkipStopKeyEndsCommandSkip) {
  Boot("[skip unread=1]\n[exec command=skip]\n[wait time=100000]\n");
  EXPECT_EQ(Var("s.status.commandskip"), "1");
  Step({kKeyEnter});
  EXPECT_EQ(Var("s.status.commandskip"), "0");
}

TEST_F(PlayModeTest, HideAndShowFireTheirHandlersAndHideTheListedLayers) {
  Boot("[hide window=\"name,face\"]\n[setonhidein label=in call=1]\n[setonhideout label=out call=1]\n@\n[stop]\n"
       "*in\n[var name=in data=1]\n[return]\n*out\n[var name=out data=$in]\n[return]\n");
  CCorvaneLayerPtr name = AddLayer("name");
  CCorvaneLayerPtr face = AddLayer("face");
  Press(kKeySpace);
  EXPECT_EQ(engine->State(), kStateHidden);
  EXPECT_EQ(Var("in"), "1");
  EXPECT_FALSE(messages->visible);
  EXPECT_FALSE(name->GetVisible());
  EXPECT_FALSE(face->GetVisible());
  Press(kKeySpace);  // role 4 includes Space: shows them again
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Var("out"), "1");
  EXPECT_TRUE(messages->visible);
  EXPECT_TRUE(name->GetVisible());
  EXPECT_THAT(messages->effects, ElementsAre(kEffectIn, kEffectHide, kEffectShow));
}

TEST_F(PlayModeTest, ExecHideFromAHandlerHidesOnceBackInTheClickWait) {
  Boot("[setonpush key=72 label=h call=1]\n@\n[var name=after data=1]\n[stop]\n"
       "*h\n[exec command=hide]\n[var name=handled data=1]\n[return]\n");
  Press(72);
  Steps(3);
  EXPECT_EQ(Var("handled"), "1");
  EXPECT_EQ(engine->State(), kStateHidden) << "hide was not even allowed: a request needs no permission";
  Press(kKeyLeftButton);
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Var("after"), "");
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("after"), "1");
}

TEST_F(PlayModeTest, RightClickMenuLeavesThroughItsLeaveLabelAndResumesTheWait) {
  game.Write("rclick.iet", "[var name=opened data=1]\n[call label=sub]\n[return]\n"
                           "*sub\n@\n[return]\n*leave\n[var name=left data=1]\n[return]\n");
  Boot("[rclick]\n@\n[var name=after data=1]\n[stop]\n");
  Press(kKeyRightButton);
  EXPECT_TRUE(engine->InsideMenu());
  EXPECT_EQ(Var("opened"), "1");
  EXPECT_EQ(engine->CallStack().size(), 2u) << "in the menu's own call";
  Press(kKeyEscape);
  EXPECT_EQ(Var("left"), "1");
  EXPECT_FALSE(engine->InsideMenu());
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(engine->CallStack().size(), 0u);
  EXPECT_EQ(Var("after"), "");
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("after"), "1");
}

TEST_F(PlayModeTest, MenuReturnAtLevelZeroResumesTheWait) {
  game.Write("rclick.iet", "@\n[return]\n");
  Boot("[rclick]\n@\n[var name=after data=1]\n[stop]\n");
  Press(kKeyRightButton);
  Press(kKeyLeftButton);  // the menu's own click wait
  EXPECT_FALSE(engine->InsideMenu());
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Var("after"), "");
}

TEST_F(PlayModeTest, MissingMenuFileDoesNotLeaveTheEngineInsideTheMenu) {
  Boot("[rclick file=nomenu.iet]\n[hide]\n@\n[var name=after data=1]\n");
  Press(kKeyRightButton);
  EXPECT_FALSE(engine->InsideMenu());
  Press(kKeySpace);
  EXPECT_EQ(engine->State(), kStateHidden) << "hiding works outside the menu";
}

TEST_F(PlayModeTest, BacklogOpensPagesAndClosesFromTheNewestPage) {
  Boot("[setonbacklogout label=out call=1]\n@\n[stop]\n*out\n[var name=out data=1]\n[return]\n");
  engine->PlayModes().backlogAllowed = true;
  backlog->empty = true;
  Press(kKeyUpArrow);
  EXPECT_EQ(engine->State(), kStateClickWait) << "an empty backlog does not open";
  backlog->empty = false;
  Press(kKeyUpArrow);
  EXPECT_EQ(engine->State(), kStateBacklog);
  Press(kKeyUpArrow);
  Press(kKeyUpArrow);
  EXPECT_EQ(backlog->page, 2);
  Press(kKeyDownArrow);
  Press(kKeyDownArrow);
  EXPECT_EQ(engine->State(), kStateBacklog);
  Press(kKeyDownArrow);  // newer from the newest page closes it
  EXPECT_EQ(backlog->closes, 1);
  Steps(2);
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Var("out"), "1");
}

TEST_F(PlayModeTest, VideoThatEndedIsNotAlsoSkippedInTheSameFrame) {
  Boot("@\n");
  engine->SetState(kStateVideo);
  video->playing = false;
  Step({kKeyLeftButton});
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(video->stops, 0);
  EXPECT_EQ(Var("s.clickskip"), "");
}

TEST_F(PlayModeTest, VideoSkipModesTakeTheirKey) {
  struct Case {
    int32_t mode;
    int32_t key;
    bool skipped;
  };
  const Case cases[] = {{1, kKeyLeftButton, true}, {1, kKeyRightButton, false}, {2, kKeyRightButton, true},
                        {2, kKeyLeftButton, false}, {0, kKeyLeftButton, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " key " << c.key);
    video->playing = true;
    video->stops = 0;
    video->skipMode = c.mode;
    Boot("@\n");
    engine->SetState(kStateVideo);
    Press(c.key);
    EXPECT_EQ(video->stops, c.skipped ? 1 : 0);
    EXPECT_EQ(engine->State(), c.skipped ? kStateClickWait : kStateVideo);
    EXPECT_EQ(Var("s.clickskip"), c.skipped ? "1" : "");
  }
}

TEST_F(PlayModeTest, ClickDuringATransitionMarksTheClickSkip) {
  Boot("@\n");
  engine->SetState(kStateTransition);
  Steps(3);
  EXPECT_EQ(Var("s.clickskip"), "");
  Step({kKeyLeftButton});
  EXPECT_EQ(Var("s.clickskip"), "1");
}

TEST_F(PlayModeTest, DebugReloadRereadsScriptsAndTellsTheUser) {
  Boot("@\n[var name=v data=old]\n");
  game.Write("main.iet", "@\n[var name=v data=new]\n");
  Press(kKeyF5);
  EXPECT_THAT(window.messages,
              ElementsAre(Pair("デバッグ",
                               "読み込み済みのスクリプトを全て破棄し、\n現在のスクリプトを再読み込みしました。\n"
                               "スクリプトを編集した場合は、\n実行位置がずれることによって、\n"
                               "異常な動作になることがあります。")));
  Press(kKeyLeftButton);
  EXPECT_EQ(Var("v"), "new");
}

TEST_F(PlayModeTest, DebugReloadNeedsDebugMode) {
  CDynamicVariables::Instance().SetInt("ini.DebugMode", 0);
  Boot("@\n");
  Press(kKeyF5);
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(PlayModeTest, ExecAndCaptionReachTheWindow) {
  Boot("[caption data=\"My game\"]\n[exec command=fullscreen]\n[exec command=nothing]\n[exec command=fullscreen]\n");
  EXPECT_EQ(window.title, "My game");
  EXPECT_EQ(window.toggles, 2);
  engine->SetWindow(nullptr);
  engine->ExecuteBlock(CScriptBlock("exec", {{"command", "fullscreen"}}, 0), false);
  engine->ExecuteBlock(CScriptBlock("caption", {{"data", "x"}}, 0), false);
  EXPECT_TRUE(log.empty());
}

TEST_F(PlayModeTest, ResetReturnsEveryModeToItsDefault) {
  Boot("[automode allow=1 stopbyclick=0]\n[exec command=automode]\n[skip allow=0 unread=1]\n[hide]\n[rclick]\n"
       "[setonhidein label=x]\n[setonpush key=72 label=x]\n@\n");
  ASSERT_FALSE(engine->Reset());
  const CPlayModes& modes = engine->PlayModes();
  EXPECT_FALSE(modes.autoAllowed || modes.autoOn || modes.hideAllowed || modes.menuAllowed || modes.skipUnread);
  EXPECT_TRUE(modes.skipAllowed && modes.stopByClick && modes.stopByStop);
  EXPECT_TRUE(modes.keyHandlers.empty());
  EXPECT_TRUE(modes.eventHandlers[kEventHideIn].Empty());
}

}  // namespace
}  // namespace corvane::testing

// The transition tags in the running engine: each kind ends once and
// restores the interpreter, a click finishes it, rule images are checked,
// flip shows at once, screenshots land in the save folder, reset restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "base/file.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "tags/motion/tween_engine_fixture.h"

namespace corvane::testing {
namespace {

// The file is read in binary mode, so the PNG bytes are copied unchanged.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANE_TEST_DATA) + "/transition/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class TransitionTagsTest : public TweenEngineTest {
 protected:
  // Boots the script with a prepared (not yet shown) group "new".
  void BootPrepared(const std::string& script) {
    // The rule images are written before the boot so that scripts can load them by name from the
    // game folder.
    game.Write("rule4.png", ReadFixture("rule4.png"));
    game.Write("colour4.png", ReadFixture("colour4.png"));
    Boot(script);
    // The root is not committed, so "new" stays in the prepared generation until a transition or
    // flip shows it.
    engine->Graphics().Root()->SetChild("new", CCorvaneLayer::MakeGroup());
  }
  // Looks only at the front (shown) children, so a prepared but unshown "new" reads false.
  bool Shown() { return engine->Graphics().Root()->GetFrontChildren().count("new") != 0; }
  CGraphicsCore& Core() { return engine->Graphics(); }
};

TEST_F(TransitionTagsTest, CrossFadeRunsItsTimeThenShowsAndRestoresOnce) {
  // [@] stops in a click wait, so t.late must never be set. That proves the transition's end
  // resumes the script only once.
  BootPrepared("[trans type=1 time=500][var name=t.after data=1][@][var name=t.late data=1]");
  TweenFrame();
  EXPECT_EQ(engine->State(), kStateTransition);
  EXPECT_EQ(Core().TransitionMode(), kTransitionCrossFade);
  EXPECT_FALSE(Shown());
  RunUntil(300);
  const int32_t alpha = Core().TransitionLayer()->GetAlpha();
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 255);
  EXPECT_EQ(Var("t.after"), "");
  // 600 ms is past the 500 ms fade plus the frame in which the tween takes its start time.
  RunUntil(600);
  EXPECT_FALSE(Core().IsTransitionRunning());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Var("t.after"), "1");
  EXPECT_EQ(engine->State(), kStateClickWait);
  RunUntil(1500);
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Var("t.late"), "");
}

TEST_F(TransitionTagsTest, FinishingEndsOnceAndALaterTweenTimeChangesNothing) {
  BootPrepared("[trans type=2 rule=rule4 vague=16 time=1000][var name=t.after data=1][@][var name=t.late data=1]");
  TweenFrame();
  ASSERT_EQ(engine->State(), kStateTransition);
  RunUntil(100);
  // Finishing shows the prepared tree at once and hands control back as running. The next block
  // runs only on the following frame.
  Core().FinishTransition();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(engine->State(), kStateRunning);
  Core().FinishTransition();  // nothing left to finish
  TweenFrame();
  EXPECT_EQ(Var("t.after"), "1");
  EXPECT_EQ(engine->State(), kStateClickWait);
  // The wipe's tween would have ended at about 1000 ms. Reaching that time after the finish must
  // not resume the script a second time.
  RunUntil(1500);  // past the wipe's own end
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Var("t.late"), "");
  // The rule mask is dropped once the wipe is over.
  EXPECT_EQ(Core().TransitionLayer()->GetMask(), nullptr);
}

TEST_F(TransitionTagsTest, AnAdvanceClickSkipsTheTransition) {
  BootPrepared("[trans type=1 time=5000][var name=t.after data=1][stop]");
  TweenFrame();
  ASSERT_EQ(engine->State(), kStateTransition);
  // With skip mode on, a single frame both ends the transition and runs the next block. The skip
  // is also recorded in s.clickskip.
  engine->PlayModes().commandSkip = true;  // skipping acts like a click each frame
  TweenFrame();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Var("t.after"), "1");
  EXPECT_EQ(Var("s.clickskip"), "1");
}

// Type 0 shows the tree in the tag's frame but still waits one frame before the next block.
TEST_F(TransitionTagsTest, TypeZeroSwitchesAtOnceAndGoesOnNextFrame) {
  BootPrepared("[trans type=0][var name=t.after data=1][stop]");
  TweenFrame();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(engine->State(), kStateWaiting);
  EXPECT_EQ(Var("t.after"), "");
  TweenFrame();
  EXPECT_EQ(Var("t.after"), "1");
}

// With input=0 the engine waits in the plain waiting state rather than the transition state, so
// clicks cannot cut it short.
TEST_F(TransitionTagsTest, UnskippableTransitionIsAPlainWaitForIt) {
  BootPrepared("[trans type=1 time=300 input=0][var name=t.after data=1][stop]");
  TweenFrame();
  EXPECT_EQ(engine->State(), kStateWaiting);
  RunUntil(250);
  EXPECT_EQ(Var("t.after"), "");
  RunUntil(400);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Var("t.after"), "1");
}

TEST_F(TransitionTagsTest, FlipShowsThePreparedTreeInTheSameFrame) {
  BootPrepared("[flip][stop]");
  TweenFrame();
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(Core().IsTransitionRunning());
}

TEST_F(TransitionTagsTest, RuleWipeTilesTheRuleAndMovesTheThreshold) {
  BootPrepared("[trans type=2 rule=rule4.png vague=0 time=1000][stop]");
  TweenFrame();
  ASSERT_EQ(Core().TransitionMode(), kTransitionRuleWipe);
  EXPECT_EQ(Core().Vague(), 0);
  ISurface& rule = *Core().Rule();
  // The 4 x 4 rule is tiled, so a pixel at (x, y) takes the rule value at (x % 4, y % 4). (5,3)
  // and (9,7) both read rule pixel (1,3); (13,4) reads (1,0).
  ASSERT_EQ(rule.GetWidth(), Core().GameWidth());
  // Rows of the 4 x 4 gradient repeat down the screen.
  EXPECT_EQ(rule.GetPixel(CPoint(0, 0)), 0);
  EXPECT_EQ(rule.GetPixel(CPoint(5, 3)), 255);
  EXPECT_EQ(rule.GetPixel(CPoint(9, 7)), 255);
  EXPECT_EQ(rule.GetPixel(CPoint(13, 4)), 0);
  RunUntil(500);
  // Halfway through a 1000 ms wipe, the threshold is expected to lie between 100 and 160.
  const int32_t threshold = Core().Threshold();
  EXPECT_GT(threshold, 100);
  EXPECT_LT(threshold, 160);
  Core().DrawFrame();
  ISurface& mask = *Core().AlphaMask();
  ASSERT_EQ(mask.GetFormat(), kPixelFormat8);
  // With vague=0, each mask pixel is either 0 or 255, set by comparing its rule value with the
  // threshold.
  EXPECT_EQ(mask.GetPixel(CPoint(0, 0)), 255);  // dark rule: the new picture shows first
  EXPECT_EQ(mask.GetPixel(CPoint(0, 1)), 255);  // 85
  EXPECT_EQ(mask.GetPixel(CPoint(0, 2)), 0);    // 170: hard edge, nothing between
  EXPECT_EQ(mask.GetPixel(CPoint(0, 3)), 0);
}

// A rule wipe draws the transition layer with the alpha it has: cut short,
// a cross-fade leaves its own; the reset fade, which ends with the layer
// clear, leaves it opaque again so that a later wipe shows.
TEST_F(TransitionTagsTest, RuleWipeLeavesTheAlphaOfTheTransitionLayer) {
  struct CCase {
    const char* name;
    std::function<void(CGraphicsCore&)> before;
    // -1 means the expected alpha is whatever the cut-short cross-fade reached, which is read
    // after EndTransition.
    int32_t alpha;  // during the wipe; -1: what the cut cross-fade reached
  };
  const CCase cases[] = {
      {"cross-fade cut short", [](CGraphicsCore& core) { core.StartCrossFade(1000, nullptr); }, -1},
      {"reset fade run out", [](CGraphicsCore& core) { core.StartFadeFromBlack(100, nullptr); }, 255},
      {"reset fade cut short", [](CGraphicsCore& core) { core.StartFadeFromBlack(1000, nullptr); }, 255},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears tweens left by the previous case, since the registry outlives each boot.
    CTweenRegistry::Instance().DeleteAllTweens();
    BootPrepared("[stop]");
    TweenFrame();
    c.before(Core());
    RunUntil(clock->Now() + 500);
    // Cuts the first transition short, at about half its time for the 1000 ms cases. The 100 ms
    // reset fade has already run out by then.
    Core().EndTransition();
    const int32_t left = Core().TransitionLayer()->GetAlpha();
    if (c.alpha < 0) {
      EXPECT_GT(left, 0);
      EXPECT_LT(left, 255);
    }
    const int32_t expected = c.alpha < 0 ? left : c.alpha;
    CSurface rule;
    // These calls return false on success.
    ASSERT_FALSE(Core().Loaders().LoadFile(rule, "rule4.png"));
    ASSERT_FALSE(Core().StartRuleWipe(rule, 16, 200, nullptr));
    // The alpha is checked when the wipe starts, after a frame has been drawn, and after the wipe
    // has ended. It must be the same all three times.
    EXPECT_EQ(Core().TransitionLayer()->GetAlpha(), expected);
    RunUntil(clock->Now() + 100);
    Core().DrawFrame();
    EXPECT_EQ(Core().TransitionLayer()->GetAlpha(), expected);
    RunUntil(clock->Now() + 300);
    EXPECT_FALSE(Core().IsTransitionRunning());
    EXPECT_EQ(Core().TransitionLayer()->GetAlpha(), expected);
  }
}

TEST_F(TransitionTagsTest, BadRuleImagesAreRefusedWithTheirMessage) {
  struct Case {
    const char* rule;
    const char* message;
  };
  // Covers a rule file that cannot be loaded and one that is not grayscale.
  const Case cases[] = {
      {"missing.png", "ルール画像が読み込めません。"},
      {"colour4.png", "グレースケールではありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // Cleared for each case, so each refusal must log exactly one line.
    log.clear();
    BootPrepared(std::string("[trans type=2 time=100 rule=") + c.rule + "][var name=t.after data=1][stop]");
    TweenFrame();
    EXPECT_FALSE(Core().IsTransitionRunning());
    EXPECT_EQ(Var("t.after"), "1");
    ASSERT_EQ(log.size(), 1u);
    // rfind at position 0 tests for a prefix: the message starts with the file and line of the
    // trans block.
    EXPECT_EQ(log[0].rfind("main.iet(1): ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find(c.message), std::string::npos) << log[0];
  }
}

// ".png" is added to a bare name and kept on a name that has it. The subfolder shots is created
// under the save folder. Without width and height the picture is 800 x 600.
TEST_F(TransitionTagsTest, SavessWritesAScaledPngUnderTheSaveFolder) {
  BootPrepared("[takess][savess file=thumb width=160 height=120][savess file=shots/full.png][stop]");
  TweenFrame();
  for (const auto& [name, width, height] :
       {std::tuple<std::string, int32_t, int32_t>{"thumb.png", 160, 120}, {"shots/full.png", 800, 600}}) {
    SCOPED_TRACE(name);
    CFile file;
    ASSERT_FALSE(file.Open(game.Path() + "/" + name));
    CSurface picture;
    CPng png;
    ASSERT_FALSE(png.Load(picture, file));
    EXPECT_EQ(picture.GetWidth(), width);
    EXPECT_EQ(picture.GetHeight(), height);
  }
}

TEST_F(TransitionTagsTest, SavessRefusesUnsafeNamesAndSizes) {
  // Each of these is refused and writes nothing: an absolute path, a path leaving the folder
  // through "..", a drive prefix, a directory, an empty name, a zero or negative width, and a
  // height above 16384.
  const char* blocks[] = {
      "[savess file=/tmp/corvane_shot]", "[savess file=../escape]",   "[savess file=a/../../escape]",
      "[savess file=c:escape]",          "[savess file=dir/]",        "[savess file=]",
      "[savess file=w0 width=0]",        "[savess file=h big height=16385]",
      "[savess file=wneg width=-5]",
  };
  std::string script = "[takess]";
  for (const char* block : blocks) script += block;
  // 1 x 16384 sits on the accepted bounds, so the limits are inclusive.
  BootPrepared(script + "[savess file=ok width=1 height=16384][stop]");
  TweenFrame();
  std::vector<std::string> pngs;
  // Scans recursively so that a file written into any subfolder is also caught. The two rule
  // fixtures are left out of the list.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game.Path()))
    if (entry.path().extension() == ".png" && entry.path().filename() != "rule4.png" &&
        entry.path().filename() != "colour4.png")
      pngs.push_back(entry.path().filename().string());
  EXPECT_EQ(pngs, std::vector<std::string>{"ok.png"});
  EXPECT_FALSE(std::filesystem::exists("/tmp/corvane_shot.png"));
  // Checks the folder above the game folder, where the "../escape" names would have led.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game.Path()).parent_path() / "escape.png"));
}

// With no screenshot taken, savess has nothing to write.
TEST_F(TransitionTagsTest, SavessWithoutTakessWritesNothing) {
  BootPrepared("[savess file=thumb][stop]");
  TweenFrame();
  EXPECT_FALSE(std::filesystem::exists(game.Path() + "/thumb.png"));
}

TEST_F(TransitionTagsTest, ResetRestartsAtBlockZeroBehindAFade) {
  // [reset] restarts the script at its first block behind a fade from black. Each run increments
  // the global g.count, so the count shows how many boots have happened.
  BootPrepared("[var name=t.ran data=1][var name=g.count data=$g.count+1][reset]");
  TweenFrame();
  EXPECT_EQ(engine->State(), kStateTransition);
  EXPECT_EQ(engine->Caret().index, 0);
  // t.ran was set before the reset, so an empty value shows the variables were cleared.
  EXPECT_EQ(Var("t.ran"), "");  // variables start over
  EXPECT_EQ(Var("g.count"), "1");  // globals were written and read back
  EXPECT_EQ(Core().TransitionMode(), kTransitionFadeFromBlack);
  // While the fade runs the updates stay paused, so the restarted script does not advance.
  EXPECT_TRUE(Core().UpdatesPaused());
  const uint64_t fade = Core().TransitionSerial();
  RunUntil(900);
  EXPECT_EQ(engine->State(), kStateTransition);
  // An unchanged serial at 900 ms shows that the same fade is still running.
  EXPECT_EQ(Core().TransitionSerial(), fade);
  RunUntil(1150);
  // The fade ended, the boot script ran again and reset once more.
  EXPECT_EQ(Core().TransitionSerial(), fade + 1);
  EXPECT_EQ(Var("g.count"), "2");
  EXPECT_EQ(engine->State(), kStateTransition);
}

}  // namespace
}  // namespace corvane::testing

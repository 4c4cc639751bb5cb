// Transitions seen from outside: the cross-fade's alpha halfway through, a
// click that ends a fade and releases the layer events held back during it,
// and a saved thumbnail checked by an independent PNG validator.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tags/layer/layer_tags_fixture.h"
#include "motion/tween_registry.h"

extern char** environ;

namespace corvane::testing {
namespace {

class TransitionChecksTest : public LayerTagsTest {
 protected:
  void RunUntil(uint64_t ms) {
    while (clock->Now() < ms) LoopFrame();
  }
  // Boots without running a frame, so the test sees when the script starts.
  void BootQuiet(const std::string& script) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&mouse);
  }
};

TEST_F(TransitionChecksTest, CrossFadeIsHalfwayAtHalfItsTime) {
  BootQuiet("[lyc id=bg file=pad][trans type=1 time=1000][stop]\n");
  LoopFrame();
  ASSERT_EQ(engine->State(), kStateTransition);
  // A tween takes its start time at its first update, in the next frame.
  LoopFrame();
  const uint64_t start = clock->Now();
  RunUntil(start + 500);
  ASSERT_TRUE(engine->Graphics().IsTransitionRunning());
  ASSERT_NE(engine->Graphics().TransitionLayer(), nullptr);
  EXPECT_NEAR(engine->Graphics().TransitionLayer()->GetAlpha(), 127, 2);
}

TEST_F(TransitionChecksTest, AClickEndsTheFadeOnceAndFiresTheHeldEventOnce) {
  // Layers get no pointer events during a fade, but a tween's completion
  // event does fire then: it must wait for the fade's end, and run once.
  BootQuiet(
      "[lyc id=btn file=pad][flip]"
      "[lytween id=btn param=top from=0 to=10 msec=100 label=on call=1]"
      "[trans type=1 time=5000][var name=after data=1][lyprop id=btn left=50][stop]\n"
      "*on\n[var name=hits data=$hits+1]\n[return]\n");
  LoopFrame();
  ASSERT_EQ(engine->State(), kStateTransition);
  RunUntil(clock->Now() + 300);
  ASSERT_EQ(engine->State(), kStateTransition);
  EXPECT_EQ(engine->DeferredLayerEvents().size(), 1u);
  EXPECT_EQ(Var("hits"), "");
  mouse.pointer = CPoint(5, 5);
  mouse.down[kKeyLeftButton] = true;
  LoopFrame();
  mouse.down[kKeyLeftButton] = false;
  LoopFrame();
  EXPECT_FALSE(engine->Graphics().IsTransitionRunning());
  EXPECT_EQ(Var("hits"), "1");
  EXPECT_TRUE(engine->DeferredLayerEvents().empty());
  EXPECT_EQ(Var("after"), "1");
  EXPECT_EQ(engine->State(), kStateStopped);
  // Past the fade's own end: a second commit would show the later lyprop.
  RunUntil(clock->Now() + 6000);
  EXPECT_EQ(Var("hits"), "1");
  CCorvaneLayer* btn = Node("btn");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->GetX(), 0) << "shown generation";
  EXPECT_EQ(btn->GetBackHolder()->GetX(), 50) << "prepared generation";
}

// lytweendel on one layer of a tweenset finishes the set, which moves the
// other layer too; that layer still holds the set until the next tween
// pass, so the fade's prepared picture is drawn again with the move.
TEST_F(TransitionChecksTest, ATweenFinishedDuringAFadeShowsInThePreparedPicture) {
  constexpr int64_t kPad = 0xFF204060;
  constexpr int64_t kBlack = 0xFF000000;
  BootQuiet(
      "[lyc id=a file=pad][lyc id=b file=pad][flip]"
      "[tweenset][lytween id=a param=left from=0 to=100 msec=100000]"
      "[lytween id=b param=top from=0 to=100 msec=100000][/tweenset]"
      "[trans type=1 time=100000][stop]\n");
  LoopFrame();
  ASSERT_EQ(engine->State(), kStateTransition);
  LoopFrame();
  CGraphicsCore& core = engine->Graphics();
  auto backPixel = [&core](int32_t x, int32_t y) {
    ISurface& picture = *core.BackPicture();
    picture.Lock();
    int64_t pixel = picture.GetPixel(CPoint(x, y));
    picture.Unlock();
    return pixel;
  };
  core.DrawFrame();
  ASSERT_EQ(backPixel(5, 5), kPad);
  Tag("lytweendel", {{"id", "b"}});
  ASSERT_EQ(Node("a")->GetBackHolder()->GetX(), 100);
  core.DrawFrame();
  EXPECT_EQ(backPixel(105, 5), kPad);
  EXPECT_EQ(backPixel(5, 5), kBlack);
}

// Runs /usr/bin/pngcheck on path; -1 when it could not be run.
int RunPngcheck(const std::string& path) {
  const char* tool = "/usr/bin/pngcheck";
  std::string quiet = "-q";
  std::string file = path;
  char* argv[] = {const_cast<char*>(tool), quiet.data(), file.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, tool, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(TransitionChecksTest, SavedThumbnailPassesPngcheck) {
  if (access("/usr/bin/pngcheck", X_OK) != 0) GTEST_SKIP() << "pngcheck is not installed";
  BootQuiet("[lyc id=bg file=sprite][flip][takess][savess file=thumb width=160 height=120][stop]\n");
  for (int i = 0; i < 3; ++i) LoopFrame();
  EXPECT_EQ(RunPngcheck(game.Path() + "/thumb.png"), 0);
}

}  // namespace
}  // namespace corvane::testing

// The tween tags over frames with the fixed clock: values in time, delays,
// sync waits (also inside tweenset), cancelled and stale waits, and what the
// layer history keeps.
#include <gtest/gtest.h>

#include "tags/motion/tween_engine_fixture.h"

namespace corvane::testing {
namespace {

class TweenTagsTest : public TweenEngineTest {
 protected:
  // Boots the script with groups a, b and c already on screen.
  void BootWithLayers(const std::string& script) {
    Boot(script);
    for (const char* id : {"a", "b", "c"}) engine->Graphics().Root()->SetChild(id, CCorvaneLayer::MakeGroup());
    engine->Graphics().Root()->Commit();
  }
  const std::vector<CScriptBlock>& History(const std::string& id) { return engine->LayerTags()[id]; }
};

TEST_F(TweenTagsTest, LinearTweenMovesOverTimeAndRecordsItsEnd) {
  BootWithLayers("[lytween id=a param=left from=10 to=110 msec=1000][stop]");
  TweenFrame();  // runs the tag: the property jumps to from
  EXPECT_EQ(Layer("a")->GetX(), 10);
  const uint64_t begin = clock->Now() + 1000 / 60;  // the tween's first update
  RunUntil(begin + 500);
  const double elapsed = static_cast<double>(clock->Now() - begin);
  EXPECT_EQ(Layer("a")->GetX(), static_cast<int32_t>(10 + elapsed * 100 / 1000));
  EXPECT_TRUE(Layer("a")->IsBusy());
  RunUntil(begin + 1100);
  EXPECT_EQ(Layer("a")->GetX(), 110);
  EXPECT_FALSE(Layer("a")->IsBusy());
  ASSERT_EQ(History("a").size(), 1u);
  EXPECT_EQ(History("a")[0].name, "lyprop");
  EXPECT_EQ(History("a")[0].Get("left"), "110");
}

TEST_F(TweenTagsTest, DelayHoldsFromAndScalesArePercent) {
  BootWithLayers("[lytween id=a param=xscale from=50 to=150 msec=100 delay=500][stop]");
  TweenFrame();
  RunUntil(400);
  EXPECT_EQ(Layer("a")->GetXScale(), 32768);
  RunUntil(800);
  EXPECT_EQ(Layer("a")->GetXScale(), 98304);
}

TEST_F(TweenTagsTest, YoyoEndsAtFromAndRecordsFrom) {
  BootWithLayers("[lytween id=a param=alpha from=200 to=0 msec=100 yoyo=1][stop]");
  TweenFrame();
  RunUntil(150);
  EXPECT_LT(Layer("a")->GetAlpha(), 200);
  RunUntil(400);
  EXPECT_EQ(Layer("a")->GetAlpha(), 200);
  ASSERT_EQ(History("a").size(), 1u);
  EXPECT_EQ(History("a")[0].Get("alpha"), "200");
}

TEST_F(TweenTagsTest, SyncWaitsUntilTheTweenEnds) {
  BootWithLayers("[lytween id=a param=top from=0 to=50 msec=500 sync=1][var name=t.after data=1][stop]");
  TweenFrame();
  EXPECT_EQ(engine->State(), kStateWaiting);
  RunUntil(450);
  EXPECT_EQ(Var("t.after"), "");
  RunUntil(600);
  EXPECT_EQ(Var("t.after"), "1");
  EXPECT_EQ(Layer("a")->GetY(), 50);
}

TEST_F(TweenTagsTest, SyncInsideTweensetWaitsFromTheEndOfTheSetForThatTween) {
  BootWithLayers(
      "[tweenset]"
      "[lytween id=a param=left from=0 to=100 msec=300]"
      "[lytween id=b param=left from=0 to=100 msec=300 sync=1]"
      "[lytween id=c param=left from=0 to=100 msec=300]"
      "[/tweenset][var name=t.after data=1][stop]");
  TweenFrame();
  EXPECT_EQ(engine->State(), kStateWaiting);
  RunUntil(200);
  EXPECT_GT(Layer("a")->GetX(), 0);
  EXPECT_EQ(Layer("b")->GetX(), 0);  // queued: b starts when a ends
  EXPECT_TRUE(Layer("c")->IsBusy());
  RunUntil(450);
  EXPECT_EQ(Layer("a")->GetX(), 100);
  EXPECT_EQ(Var("t.after"), "");
  RunUntil(700);
  EXPECT_EQ(Layer("b")->GetX(), 100);
  EXPECT_EQ(Var("t.after"), "1");  // b's end, while c still runs
  EXPECT_LT(Layer("c")->GetX(), 100);
  EXPECT_TRUE(Layer("a")->IsBusy());  // every layer of the set is busy until the queue ends
  RunUntil(1100);
  EXPECT_EQ(Layer("c")->GetX(), 100);
  EXPECT_FALSE(Layer("a")->IsBusy());
}

TEST_F(TweenTagsTest, DeletingTheLayerOfASyncTweenEndsTheWait) {
  BootWithLayers("[lytween id=a param=left from=0 to=100 msec=5000 sync=1][var name=t.after data=1][stop]");
  TweenFrame();
  engine->Graphics().Root()->SetChild("a", nullptr);
  engine->Graphics().Root()->Commit();
  RunUntil(200);
  EXPECT_EQ(Var("t.after"), "1");
}

TEST_F(TweenTagsTest, AStaleCompletionDoesNotEndALaterWait) {
  BootWithLayers(
      "[lytween id=a param=left from=0 to=100 msec=200 sync=1][stop]\n"
      "*other\n"
      "[wait time=2000][var name=t.after data=1][stop]");
  TweenFrame();
  ASSERT_EQ(engine->State(), kStateWaiting);
  // A handler moves the script away during the wait.
  ASSERT_FALSE(engine->Jump("main.iet", "other"));
  TweenFrame();
  RunUntil(1500);  // the tween ended long ago
  EXPECT_EQ(Var("t.after"), "");
  RunUntil(2300);
  EXPECT_EQ(Var("t.after"), "1");
}

TEST_F(TweenTagsTest, EndlessTweenIsRecordedAndTweenDelRecordsWhereItStopped) {
  BootWithLayers(
      "[lytween id=a param=rotate from=0 to=90 msec=200 loop=-1]"
      "[wait time=500][lytweendel id=a][stop]");
  TweenFrame();
  ASSERT_EQ(History("a").size(), 1u);
  EXPECT_EQ(History("a")[0].name, "lytween");
  RunUntil(700);
  EXPECT_FALSE(Layer("a")->IsBusy());
  EXPECT_EQ(Layer("a")->GetRotate(), 90);
  ASSERT_EQ(History("a").size(), 1u);
  EXPECT_EQ(History("a")[0].name, "lyprop");
  EXPECT_EQ(History("a")[0].Get("rotate"), "90");
  // Stopped for good: the value stays.
  RunUntil(1200);
  EXPECT_EQ(Layer("a")->GetRotate(), 90);
}

// Only a count of exactly -1 is recorded as endless; other negative counts
// still run forever but are recorded where they end.
TEST_F(TweenTagsTest, OnlyMinusOneCountsAreRecordedAsTheTween) {
  struct CCase {
    const char* count;
    const char* recorded;
  };
  const CCase cases[] = {
      {"loop=-1", "lytween"}, {"repeat=-1", "lytween"}, {"yoyo=-1", "lytween"},
      {"loop=-2", "lyprop"},  {"repeat=-5", "lyprop"},  {"yoyo=-2", "lyprop"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.count);
    CTweenRegistry::Instance().DeleteAllTweens();
    BootWithLayers(std::string("[lytween id=a param=left from=10 to=110 msec=100 ") + c.count + "][stop]");
    TweenFrame();
    ASSERT_EQ(History("a").size(), 1u);
    EXPECT_EQ(History("a")[0].name, c.recorded);
    if (History("a")[0].name == "lyprop") {
      EXPECT_EQ(History("a")[0].Get("left"), "110");
    }
    RunUntil(clock->Now() + 1000);
    EXPECT_TRUE(Layer("a")->IsBusy()) << "negative counts run forever";
  }
}

TEST_F(TweenTagsTest, TweenOnTheRootAndUnknownParamsAndMissingLayers) {
  engine.reset();
  CDynamicVariables::Instance().SetInt("ini.DebugLevel", 2);
  BootWithLayers(
      "[lytween id=! param=left from=5 to=5 msec=0]"
      "[lytween id=a param=colour from=5 to=5 msec=0]"
      "[lytween id=nothing param=left from=5 to=5 msec=0][stop]");
  TweenFrame();
  TweenFrame();
  EXPECT_EQ(engine->Graphics().Root()->GetX(), 5);
  EXPECT_EQ(Layer("a")->GetX(), 0);
  EXPECT_FALSE(engine->LayerTags().count("a"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("[lytween id=\"nothing\"]"), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing

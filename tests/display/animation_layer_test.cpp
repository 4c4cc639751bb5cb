/*
 * Checks that an animation layer picks its drawn frame from the manual clock. The layer given to
 * Start is the frame at elapsed 0, AddFrame adds later frames, and a null frame marks where the
 * loop ends. Each test wraps the animation in a node under the rig's root, moves the clock, runs
 * one frame and reads which layer the recording renderer drew.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "display/animation_layer.h"
#include "display_test_support.h"

namespace corvane {
namespace {

using testing::CDisplayRig;
using testing::CManualClock;

class AnimationLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = rig.NewLayer();
    b = rig.NewLayer();
    // The clock already reads start here, so Start(a) makes a the frame at elapsed 0.
    animation = std::make_shared<CAnimationLayer>(clock);
    animation->Start(a);
    node = CCorvaneLayer::MakeWrapped(animation);
    rig.root->SetChild("anim", node);
    rig.root->Commit();
  }
  // The frame drawn at elapsed ms since Start (null for none).
  const CLayer* DrawnAt(uint64_t elapsed) {
    clock.now = start + elapsed;
    rig.Frame();
    // An animation draws one frame per pass at most, so a second call would mean two frames
    // overlapped.
    EXPECT_LE(rig.renderer->calls.size(), 1u);
    return rig.renderer->calls.empty() ? nullptr : rig.renderer->calls[0].layer;
  }

  CManualClock clock;
  const uint64_t start = 1000;  // the clock's reading at Start
  CDisplayRig rig;
  std::shared_ptr<CLayer> a, b;
  std::shared_ptr<CAnimationLayer> animation;
  CCorvaneLayerPtr node;
};

TEST_F(AnimationLayerTest, FramesFollowTheClockAndLoopAtTheEnd) {
  animation->AddFrame(100, b);
  animation->AddFrame(200, nullptr);
  // The loop is 200 ms long. 350 wraps to 150 (frame b), and 2000000000050 wraps to 50 (frame a).
  const std::pair<uint64_t, const CLayer*> cases[] = {
      {0, a.get()},   {99, a.get()},  {100, b.get()}, {199, b.get()},
      {200, a.get()}, {350, b.get()}, {2000000000050ull, a.get()}, {2000000000050ull + 100, b.get()},
  };
  for (auto [elapsed, expected] : cases) EXPECT_EQ(DrawnAt(elapsed), expected) << elapsed;
  EXPECT_EQ(animation->GetStartTime(), start + 2000000000000ull) << "wrapped by whole periods in one step";
}

TEST_F(AnimationLayerTest, WithoutEndMarkerTheLastFrameIsNotShownPastItsStart) {
  animation->AddFrame(100, b);
  EXPECT_EQ(DrawnAt(50), a.get());
  // With no end marker the loop has no length, so nothing is drawn past b's start at 100.
  EXPECT_EQ(DrawnAt(150), nullptr);
}

TEST_F(AnimationLayerTest, EndAtZeroOrBeforeDrawsNothing) {
  for (int32_t end : {0, -40}) {
    animation->Start(a);
    animation->AddFrame(end, nullptr);
    EXPECT_EQ(DrawnAt(10), nullptr) << end;
    EXPECT_EQ(DrawnAt(0), nullptr) << end;
  }
}

TEST_F(AnimationLayerTest, AddAtAnExistingTimeReplacesTheFrame) {
  auto c = rig.NewLayer();
  animation->AddFrame(100, b);
  animation->AddFrame(100, c);
  animation->AddFrame(300, nullptr);
  EXPECT_EQ(DrawnAt(150), c.get());
  // Three frames remain: a at 0, c at 100 and the end marker at 300.
  EXPECT_EQ(animation->GetFrames().size(), 3u);
}

TEST_F(AnimationLayerTest, FramesAddedThroughTheWritableHolderShowAfterCommit) {
  auto back = std::dynamic_pointer_cast<CAnimationLayer>(node->GetWritableHolder());
  ASSERT_TRUE(back);
  // GetWritableHolder hands back a separate copy, so edits to it stay off the drawn front until
  // Commit.
  ASSERT_NE(back, animation);
  EXPECT_EQ(back->GetStartTime(), animation->GetStartTime()) << "the copy keeps the clock";
  back->AddFrame(100, b);
  back->AddFrame(200, nullptr);
  EXPECT_EQ(DrawnAt(150), nullptr) << "front still has no end marker";
  rig.root->Commit();
  EXPECT_EQ(DrawnAt(150), b.get());
  EXPECT_EQ(DrawnAt(250), a.get());
}

TEST_F(AnimationLayerTest, FramesCarryTheirOwnOffsetsAndSize) {
  b->SetLeft(7);
  animation->AddFrame(100, b);
  animation->AddFrame(200, nullptr);
  node->SetLeft(30);
  DrawnAt(120);
  ASSERT_EQ(rig.renderer->calls.size(), 1u);
  // The node's left of 30 and b's own left of 7 add up in the drawn x translation, giving 37.
  EXPECT_FLOAT_EQ(rig.renderer->calls[0].local.m02, 37);
  node->SetAlpha(51);
  DrawnAt(10);
  EXPECT_FLOAT_EQ(rig.renderer->calls[0].alpha, 51);

  // The animation reports the 10-pixel width of the NewLayer frames, while an empty one reports 0,
  // so its right edge equals its left.
  EXPECT_EQ(animation->GetWidth(), 10);
  CAnimationLayer empty(clock);
  empty.SetLeft(4);
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetRight(), 4);
}

}  // namespace
}  // namespace corvane

/*
 * Checks how each frame of pointer input becomes layer events: rollover and rollout as the pointer
 * enters and leaves, clicks on a new press, and drags that move a draggable layer. Each test
 * registers logging handlers through Log, then moves the rig's pointer through At. At returns only
 * the events raised in that one frame, so events from earlier frames never reach an expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_test_support.h"

namespace corvane {
namespace {

using testing::CDisplayRig;

// Two 10 x 10 layers: "1" at (0, 0) and "2" at (5, 0), overlapping in
// x 5-9. Every handler appends "name:event" to a log.
class PointerEventsTest : public ::testing::Test {
 protected:
  // The lower layer covers x 0-9 and the upper one, moved right by 5, covers x 5-14. The commit
  // puts both into the front tree that frames draw and hit-test.
  void SetUp() override {
    lower = rig.NewNode();
    upper = rig.NewNode();
    upper->SetLeft(5);
    rig.root->SetChild("1", lower);
    rig.root->SetChild("2", upper);
    rig.root->Commit();
  }
  void Log(CCorvaneLayer& node, const std::string& name, std::initializer_list<int> kinds) {
    // Indexed by the event kind, so the kinds must count up from 0 in this order.
    static const char* const names[] = {"click", "rollover", "rollout", "dragin", "drag", "dragout"};
    // The label is built once per handler and held by value in the closure, so it outlives the
    // name argument.
    for (int kind : kinds) node.SetHandler(kind, [this, text = name + ":" + names[kind]] { log.push_back(text); });
  }
  // Moves, runs one frame, and returns what fired in it.
  std::vector<std::string> At(int32_t x, int32_t y) {
    log.clear();
    rig.pointer->MoveTo(x, y);
    rig.Frame();
    return log;
  }
  using Log_t = std::vector<std::string>;

  CDisplayRig rig;
  CCorvaneLayerPtr lower, upper;
  std::vector<std::string> log;
};

TEST_F(PointerEventsTest, RolloverAndRolloutFollowThePointerAcrossOverlap) {
  Log(*lower, "1", {kEventRollover, kEventRollout});
  Log(*upper, "2", {kEventRollover, kEventRollout});
  EXPECT_EQ(At(30, 30), Log_t{});
  // Only the lower layer covers x 2.
  EXPECT_EQ(At(2, 2), Log_t{"1:rollover"});
  EXPECT_EQ(At(3, 2), Log_t{}) << "no repeat while inside";
  EXPECT_EQ(At(7, 2), Log_t{"2:rollover"}) << "upper first; the lower one is still entered";
  // At x 12 only the upper layer is under the pointer, so the lower one is the one left.
  EXPECT_EQ(At(12, 2), Log_t{"1:rollout"});
  EXPECT_EQ(At(30, 2), Log_t{"2:rollout"});
}

TEST_F(PointerEventsTest, ClickOnOverlapReachesTheUpperLayerFirst) {
  Log(*lower, "1", {kEventClick});
  Log(*upper, "2", {kEventClick});
  rig.pointer->Press();
  // Both layers cover x 7. The click reaches every covered layer, topmost first, and does not stop
  // at the upper one.
  EXPECT_EQ(At(7, 5), (Log_t{"2:click", "1:click"}));
  EXPECT_EQ(At(7, 5), Log_t{}) << "held, not pressed again";
  rig.pointer->Release();
  rig.pointer->Press();
  EXPECT_EQ(At(2, 5), Log_t{"1:click"});
}

TEST_F(PointerEventsTest, DisabledAndRemovedHandlersStayQuiet) {
  Log(*lower, "1", {kEventClick, kEventRollover});
  lower->EnableHandler(kEventClick, false);
  EXPECT_FALSE(lower->IsHandlerEnabled(kEventClick));
  EXPECT_TRUE(lower->GetHandler(kEventClick)) << "disabling keeps the handler";
  rig.pointer->Press();
  EXPECT_EQ(At(2, 2), Log_t{"1:rollover"});
  // Removing the handler leaves nothing to fire, unlike disabling it, so the next press logs only
  // the click.
  lower->SetHandler(kEventRollover, nullptr);
  lower->EnableHandler(kEventClick, true);
  rig.pointer->Release();
  rig.pointer->Press();
  EXPECT_EQ(At(2, 2), Log_t{"1:click"});
  // Kinds out of range report no handler and not enabled, rather than failing.
  EXPECT_FALSE(lower->GetHandler(99));
  EXPECT_FALSE(lower->IsHandlerEnabled(-1));
}

TEST_F(PointerEventsTest, DraggingFollowsThePointerAndEndsOnRelease) {
  Log(*lower, "1", {kEventClick, kEventDragIn, kEventDrag, kEventDragOut});
  lower->SetDraggable(true);
  rig.pointer->Press();
  EXPECT_EQ(At(2, 2), Log_t{"1:dragin"}) << "a draggable layer never clicks";
  // The layer follows the pointer's offset since the press: (22, 12) minus (2, 2) moves it from
  // (0, 0) to (20, 10).
  EXPECT_EQ(At(22, 12), Log_t{"1:drag"});
  EXPECT_EQ(lower->GetX(), 20);
  EXPECT_EQ(lower->GetY(), 10);
  ASSERT_FALSE(rig.renderer->calls.empty());
  EXPECT_FLOAT_EQ(rig.renderer->calls[0].local.m02, 20) << "drawn at the new place in the same frame";
  rig.pointer->Release();
  // The release frame still applies the last move before ending the drag: 20 + (25 - 22) gives x
  // 23.
  EXPECT_EQ(At(25, 12), Log_t{"1:dragout"});
  EXPECT_EQ(lower->GetX(), 23);
  EXPECT_FALSE(std::dynamic_pointer_cast<CLayer>(lower->GetFrontLayer())->IsDragging());
  EXPECT_EQ(At(40, 40), Log_t{}) << "dragout fires once";
  EXPECT_EQ(lower->GetX(), 23);
}

TEST_F(PointerEventsTest, RotatedLayerDragsInScreenDirections) {
  lower->SetAnchorX(5);
  lower->SetAnchorY(5);
  // With the anchor at the centre, a 90-degree turn swaps the layer's local axes, so a drag
  // applied in local coordinates would go the wrong way.
  lower->SetRotate(90);
  lower->SetDraggable(true);
  rig.pointer->Press();
  At(4, 4);
  At(14, 4);
  ASSERT_FALSE(rig.renderer->calls.empty());
  float x, y;
  // The pointer moved 10 right, from (4, 4) to (14, 4), so the anchor (5, 5) must end at (15, 5).
  rig.renderer->calls[0].local.TransformPoint(5, 5, x, y);
  EXPECT_NEAR(x, 15, 1e-4) << "the anchor moved right with the pointer";
  EXPECT_NEAR(y, 5, 1e-4);
}

TEST_F(PointerEventsTest, ScriptStartedDragNeedsADraggableLayer) {
  Log(*lower, "1", {kEventDragIn, kEventDragOut});
  rig.pointer->MoveTo(50, 50);
  // The layer is not draggable yet, so this call changes nothing and logs nothing.
  lower->BeginDrag();
  EXPECT_TRUE(log.empty());
  lower->SetDraggable(true);
  // Dragin fires at once, outside any frame, and the drag takes the pointer's current (50, 50) as
  // its starting point.
  lower->BeginDrag();
  EXPECT_EQ(log, Log_t{"1:dragin"});
  rig.pointer->Press();
  // The offset (10, 5) from (50, 50) moves the layer to (10, 5). The press during the drag raises
  // no click and no dragout.
  EXPECT_EQ(At(60, 55), Log_t{});
  EXPECT_EQ(lower->GetX(), 10);
  EXPECT_EQ(lower->GetY(), 5);
}

TEST_F(PointerEventsTest, RolloutAddedWhileOverFiresOnLeaving) {
  EXPECT_EQ(At(2, 2), Log_t{}) << "no handlers: nothing is tracked";
  Log(*lower, "1", {kEventRollout});
  // Tracking starts as soon as a rollout handler exists, even though the pointer entered while no
  // handler was set.
  EXPECT_EQ(At(30, 30), Log_t{"1:rollout"}) << "leaving in the very next frame still counts";
  EXPECT_EQ(At(3, 3), Log_t{});
  EXPECT_EQ(At(30, 30), Log_t{"1:rollout"});
}

// A zero x scale makes the layer flat, and hit-testing skips it just as it skips a hidden layer.
TEST_F(PointerEventsTest, FlatOrHiddenLayersReceiveNothing) {
  Log(*lower, "1", {kEventClick, kEventRollover});
  lower->SetXScale(0);
  rig.pointer->Press();
  EXPECT_EQ(At(2, 2), Log_t{});
  lower->SetXScale(kScaleOne);
  lower->SetVisible(false);
  rig.pointer->Release();
  rig.pointer->Press();
  EXPECT_EQ(At(3, 3), Log_t{});
  lower->SetVisible(true);
  // The press was used up in the hidden frame, and a held button gives no new click, so only the
  // rollover appears.
  EXPECT_EQ(At(3, 3), Log_t{"1:rollover"});
}

}  // namespace
}  // namespace corvane

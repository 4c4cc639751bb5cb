/*
 * Tests CInput frame by frame against CFakeInputSource. Update(now) polls the source once per
 * frame and moves each key through down edge, held, repeating and up edge. Only Wheel sets the
 * wheel keys, and the first query that sees a notch clears it. Queries answer false while the
 * window is in the background, the main buttons also need the pointer inside the client area, and
 * SetScreenFit sets the mapping between client pixels and game units.
 */
#include "input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/fake_input_source.h"

namespace corvane {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // Presses (or releases) a key and runs one frame at time now.
  void Frame(uint64_t now) { input.Update(now); }
  testing::CFakeInputSource source;
  // Declared after source, so source is built before CInput takes its address.
  CInput input{&source};
};

TEST_F(InputTest, HeldKeyGoesThroughEdgeHeldAndRepeatThenUp) {
  source.down[kKeyA] = true;
  struct Step {
    uint64_t now;
    int32_t state;
    bool push;
  } steps[] = {
      {1000, kKeyDownEdge, true}, {1016, kKeyHeld, false},     {1499, kKeyHeld, false},
      {1500, kKeyHeld, false},    {1501, kKeyRepeating, true}, {1600, kKeyRepeating, true},
  };
  // A key pressed at 1000 stays held up to 1500 and repeats from 1501, strictly more than 500
  // after the press. isPush is true on the edge and on each repeating frame.
  for (const Step& s : steps) {
    Frame(s.now);
    EXPECT_EQ(input.GetState(kKeyA), s.state) << s.now;
    EXPECT_EQ(input.isPush(kKeyA), s.push) << s.now;
    EXPECT_TRUE(input.isDown(kKeyA)) << s.now;
    EXPECT_EQ(input.isDownEdge(kKeyA), s.state == kKeyDownEdge) << s.now;
    EXPECT_FALSE(input.isUpEdge(kKeyA));
  }
  source.down[kKeyA] = false;
  // The first frame after release is the up edge, and the next frame settles to kKeyUp.
  Frame(1616);
  EXPECT_TRUE(input.isUpEdge(kKeyA));
  EXPECT_FALSE(input.isDown(kKeyA));
  Frame(1632);
  EXPECT_EQ(input.GetState(kKeyA), kKeyUp);
  EXPECT_FALSE(input.isUpEdge(kKeyA));
}

TEST_F(InputTest, PressAfterReleaseIsANewEdge) {
  source.down[kKeySpace] = true;
  Frame(1);
  Frame(2);
  source.down[kKeySpace] = false;
  Frame(3);
  source.down[kKeySpace] = true;
  Frame(4);
  EXPECT_TRUE(input.isDownEdge(kKeySpace));
}

TEST_F(InputTest, WheelNotchIsConsumedByTheFirstQueryThatSeesIt) {
  input.Wheel(false);
  // isUpEdge does not consume the notch; the isDown two lines below still sees it.
  EXPECT_TRUE(input.isUpEdge(kKeyWheelDown) == false);
  EXPECT_FALSE(input.isDown(kKeyWheelUp));
  EXPECT_TRUE(input.isDown(kKeyWheelDown));
  // The first isDown consumed the notch, so this second one reads false.
  EXPECT_FALSE(input.isDown(kKeyWheelDown));
  input.Wheel(true);
  Frame(5);  // polling leaves the wheel keys alone
  EXPECT_EQ(input.GetState(kKeyWheelUp), kKeyDownEdge);
  // GetState read the notch without consuming it. isPush consumes it, so isDownEdge right after is
  // false.
  EXPECT_TRUE(input.isPush(kKeyWheelUp));
  EXPECT_FALSE(input.isDownEdge(kKeyWheelUp));
  source.down[kKeyWheelUp] = true;  // a source cannot hold a wheel key down
  Frame(6);
  EXPECT_EQ(input.GetState(kKeyWheelUp), kKeyUp);
}

TEST_F(InputTest, BackgroundWindowAnswersNothing) {
  source.down[kKeyEnter] = true;
  source.down[kKeyLeftButton] = true;
  Frame(1);
  input.Wheel(true);
  source.foreground = false;
  for (int32_t key : {kKeyEnter, kKeyLeftButton, kKeyWheelUp}) {
    EXPECT_FALSE(input.isDown(key)) << key;
    EXPECT_FALSE(input.isDownEdge(key)) << key;
    EXPECT_FALSE(input.isPush(key)) << key;
  }
  source.foreground = true;
  EXPECT_TRUE(input.isDown(kKeyEnter));
  EXPECT_TRUE(input.isDown(kKeyWheelUp));  // not consumed while in the background
}

TEST_F(InputTest, MainButtonsNeedThePointerInsideTheClientArea) {
  source.down[kKeyLeftButton] = source.down[kKeyRightButton] = source.down[4] = true;
  struct Case {
    int32_t x, y;
    bool inside;
  } cases[] = {{0, 0, true}, {800, 600, true}, {801, 10, false}, {-1, 10, false}, {10, 601, false}};
  // The bounds are inclusive: 0 to 800 by 0 to 600 is inside, and one pixel past either edge is
  // outside.
  for (const Case& c : cases) {
    source.pointer = CPoint(c.x, c.y);
    Frame(1);
    EXPECT_EQ(input.IsPointerInClient(), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(input.isDown(kKeyLeftButton), c.inside);
    EXPECT_EQ(input.isDown(kKeyRightButton), c.inside);
    EXPECT_TRUE(input.isDown(4));  // the middle button is not tied to the client area
  }
}

TEST_F(InputTest, SwappedButtonsReadThePhysicalLeftAsRight) {
  source.swapped = true;
  source.down[kKeyLeftButton] = true;
  Frame(1);
  // With buttons swapped, queries for the right button read the physical left button.
  EXPECT_TRUE(input.isDownEdge(kKeyRightButton));
  EXPECT_FALSE(input.isDown(kKeyLeftButton));
  EXPECT_EQ(input.GetState(kKeyLeftButton), kKeyDownEdge);  // states stay physical
}

TEST_F(InputTest, CodesOutsideTheTableAreNeverPressed) {
  source.down.fill(true);
  Frame(1);
  // None of these codes index the 256-entry table, so all of them read as up.
  for (int32_t key : {-1, 256, 1000, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(input.isDown(key));
    EXPECT_FALSE(input.isDownEdge(key));
    EXPECT_FALSE(input.isPush(key));
    EXPECT_FALSE(input.isUpEdge(key));
    EXPECT_EQ(input.GetState(key), kKeyUp);
  }
}

TEST_F(InputTest, PointerIsReadOncePerFrameAndConvertedToGameUnits) {
  input.SetScreenFit(2.0f, 100.0f, 50.0f);
  source.pointer = CPoint(110, 60);
  // Game units are (client - offset) * scale, so (110 - 100) * 2 = 20 and (60 - 50) * 2 = 20.
  EXPECT_EQ(input.GetGamePointer().GetX(), 20);
  EXPECT_EQ(input.GetGamePointer().GetY(), 20);
  source.pointer = CPoint(300, 300);
  // The pointer is cached at the first reading and kept until the next Update.
  EXPECT_EQ(input.GetClientPointer().GetX(), 110);  // same frame: the first reading
  Frame(1);
  EXPECT_EQ(input.GetClientPointer().GetX(), 300);
  // (300 - 100) * 2 = 400 and (300 - 50) * 2 = 500.
  EXPECT_EQ(input.GetGamePointer().GetX(), 400);
  EXPECT_EQ(input.GetGamePointer().GetY(), 500);

  // Rounds half up: (101 - 100) * 0.5 + 0.5 = 1 and 3 * 0.5 + 0.5 = 2.
  input.SetScreenFit(0.5f, 100.0f, 0.0f);
  source.pointer = CPoint(101, 3);
  Frame(2);
  EXPECT_EQ(input.GetGamePointer().GetX(), 1);
  EXPECT_EQ(input.GetGamePointer().GetY(), 2);
}

TEST_F(InputTest, SetPointerMovesTheSystemPointerInClientPixels) {
  input.SetScreenFit(0.5f, 10.0f, 20.0f);  // two client pixels per game unit
  input.SetPointer(100, 7);
  // The inverse mapping: 100 / 0.5 + 10 = 210 and 7 / 0.5 + 20 = 34.
  EXPECT_EQ(source.pointer.GetX(), 210);
  EXPECT_EQ(source.pointer.GetY(), 34);
  EXPECT_EQ(input.GetGamePointer().GetX(), 100);  // re-read after the move
  EXPECT_EQ(input.GetGamePointer().GetY(), 7);
}

TEST(InputWithoutSource, NothingIsPressedButWheelNotchesCount) {
  // A default-constructed CInput has no source, so no key reads down and the game pointer stays at
  // 0, but Wheel still records notches.
  CInput input;
  input.Update(1);
  EXPECT_FALSE(input.isDown(kKeyLeftButton));
  input.Wheel(true);
  EXPECT_TRUE(input.isDownEdge(kKeyWheelUp));
  EXPECT_EQ(input.GetGamePointer().GetX(), 0);
  input.SetPointer(5, 5);  // nowhere to move: ignored
}

}  // namespace
}  // namespace corvane

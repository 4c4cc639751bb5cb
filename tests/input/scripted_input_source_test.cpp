/*
 * Drives a CScriptedInputSource and a real CInput together, one simulated frame at a time, and
 * checks what the key and pointer queries report. Load parses a script of frame-numbered events
 * and installs the source on the input. Frame must then be called with rising frame numbers: the
 * source pushes that frame's events first, and then Update moves the key states on. The tests
 * cover click timing, a per-frame table of states, merged consecutive clicks, skipped frames, a
 * key config role, the pointer setter and the pointer adapter used by image layers.
 */
#include "input/scripted_input_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_pointer_source.h"
#include "input/key_config.h"

namespace corvane {
namespace {

// Plays an input script frame by frame through a real input object and
// records, per frame, which keys the queries see.
class ScriptedInputTest : public ::testing::Test {
 protected:
  // ParseInputScript returns true on failure, so ASSERT_FALSE fails the test with the parser's
  // message. The source gets a client area of 800 by 600, which is why the click at 900,10 in the
  // table test falls outside it. The fixture's unique_ptr keeps ownership, and input is only
  // handed source.get().
  void Load(const std::string& script) {
    std::vector<CInputEvent> events;
    std::string error;
    ASSERT_FALSE(ParseInputScript(script, events, error)) << error;
    source = std::make_unique<CScriptedInputSource>(std::move(events), 800, 600);
    input.SetSource(source.get());
  }
  // BeginFrame runs before Update so that Update sees this frame's events. Update is given 16 per
  // frame as its time, so frame 3 passes 48.
  void Frame(uint64_t frame) {
    source->BeginFrame(frame, input);
    input.Update(frame * 16);
  }
  std::unique_ptr<CScriptedInputSource> source;
  CInput input;
};

// A click scheduled at frame 2 shows nothing on frame 1, a down edge at its point on frame 2, an
// up edge on frame 3 and a plain up state on frame 4, by which time the script has no events left.
TEST_F(ScriptedInputTest, ClickIsDownOneFrameAtItsPointAndUpTheNext) {
  Load("2 click 100 200\n");
  Frame(1);
  EXPECT_FALSE(input.isDown(kKeyLeftButton));
  Frame(2);
  EXPECT_TRUE(input.isDownEdge(kKeyLeftButton));
  EXPECT_EQ(input.GetGamePointer().GetX(), 100);
  EXPECT_EQ(input.GetGamePointer().GetY(), 200);
  Frame(3);
  EXPECT_TRUE(input.isUpEdge(kKeyLeftButton));
  Frame(4);
  EXPECT_EQ(input.GetState(kKeyLeftButton), kKeyUp);
  EXPECT_EQ(source->Remaining(), 0u);
}

// Each row pairs a frame with a key and its expected state, and after each frame only the rows for
// that frame are checked. The rclick and key ESCAPE of frame 1 show up edges on frame 2, while
// down SHIFT holds through frame 5 until its up line at frame 6.
TEST_F(ScriptedInputTest, EventsPerFrameTable) {
  Load("1 rclick 5 5\n"
       "1 key ESCAPE\n"
       "3 down SHIFT\n"
       "4 move 900 10\n"
       "4 click 900 10\n"  // outside the client area
       "6 up SHIFT\n"
       "7 wheel -1\n"
       "8 wheel 3\n"
       "8 text hello\n");
  struct Expect {
    uint64_t frame;
    int32_t key;
    int32_t state;
  } expectations[] = {
      {1, kKeyRightButton, kKeyDownEdge}, {1, kKeyEscape, kKeyDownEdge}, {2, kKeyRightButton, kKeyUpEdge},
      {2, kKeyEscape, kKeyUpEdge},        {3, kKeyShift, kKeyDownEdge},  {5, kKeyShift, kKeyHeld},
      {4, kKeyLeftButton, kKeyDownEdge},  {6, kKeyShift, kKeyUpEdge},    {7, kKeyWheelDown, kKeyDownEdge},
      {8, kKeyWheelUp, kKeyDownEdge},
  };
  for (uint64_t frame = 1; frame <= 8; ++frame) {
    Frame(frame);
    for (const Expect& e : expectations) {
      if (e.frame == frame) {
        EXPECT_EQ(input.GetState(e.key), e.state) << "frame " << frame << " key " << e.key;
      }
    }
    // At frame 4 the click lands at x 900, past the 800-wide client area given in Load.
    if (frame == 4) {
      EXPECT_FALSE(input.isDown(kKeyLeftButton));  // pointer outside the window
    }
  }
}

// The clicks at frames 1 and 2 merge into one press that is held on frame 2. Frame 3 has no click,
// so the button releases, and the click at frame 4 starts a fresh down edge.
TEST_F(ScriptedInputTest, ClicksOnConsecutiveFramesReadAsOneLongPress) {
  Load("1 click 1 1\n2 click 1 1\n4 click 1 1\n");
  Frame(1);
  EXPECT_TRUE(input.isDownEdge(kKeyLeftButton));
  Frame(2);
  EXPECT_EQ(input.GetState(kKeyLeftButton), kKeyHeld);
  Frame(3);
  EXPECT_TRUE(input.isUpEdge(kKeyLeftButton));
  Frame(4);
  EXPECT_TRUE(input.isDownEdge(kKeyLeftButton));
}

// Calling Frame(5) first still plays the events of frames 2 and 3, so both keys show a down edge
// at once. On frame 6 the one-shot key B is released, while A, pressed with down and never
// released, stays down.
TEST_F(ScriptedInputTest, SkippedFramesStillPlayTheirEvents) {
  Load("2 down A\n3 key B\n");
  Frame(5);
  EXPECT_TRUE(input.isDownEdge('A'));
  EXPECT_TRUE(input.isDownEdge('B'));
  Frame(6);
  EXPECT_TRUE(input.isUpEdge('B'));
  EXPECT_TRUE(input.isDown('A'));
}

// The key config reads the same input. The wheel -1 at frame 3 decides kRoleAdvance on that frame,
// and a second query in the same frame reads false.
TEST_F(ScriptedInputTest, WheelDownAdvancesTheDefaultRole) {
  Load("3 wheel -1\n");
  CCorvaneKeyConfig config(input);
  Frame(1);
  Frame(2);
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));
  Frame(3);
  EXPECT_TRUE(config.IsRoleDecided(kRoleAdvance));
  EXPECT_FALSE(config.IsRoleDecided(kRoleAdvance));
}

// With an empty script, SetPointer on the input shows up in the source's client pointer. Once the
// source is out of the foreground, a wheel-up sent to the input does not read as down.
TEST_F(ScriptedInputTest, MousePointerMovesAndBackgroundIsSettable) {
  Load("");
  input.SetPointer(30, 40);
  EXPECT_EQ(source->GetClientPointer().GetX(), 30);
  EXPECT_EQ(source->GetClientPointer().GetY(), 40);
  source->SetForeground(false);
  input.Wheel(true);
  EXPECT_FALSE(input.isDown(kKeyWheelUp));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Image layers see the scripted click through the pointer adapter.
TEST_F(ScriptedInputTest, LayersSeeTheClickThroughThePointerAdapter) {
  Load("2 click 30 40\n");
  // CInputPointerSource wraps the same input. Its primary-button queries and both pointer readings
  // follow the scripted click at 30,40, and the press is gone by frame 3.
  CInputPointerSource pointer(input);
  Frame(1);
  EXPECT_FALSE(pointer.IsPrimaryDown());
  Frame(2);
  EXPECT_TRUE(pointer.IsPrimaryDownEdge());
  EXPECT_TRUE(pointer.IsPrimaryDown());
  EXPECT_EQ(pointer.GetGamePointer().GetX(), 30);
  EXPECT_EQ(pointer.GetClientPointer().GetY(), 40);
  Frame(3);
  EXPECT_FALSE(pointer.IsPrimaryDownEdge());
  EXPECT_FALSE(pointer.IsPrimaryDown());
}

}  // namespace
}  // namespace corvane

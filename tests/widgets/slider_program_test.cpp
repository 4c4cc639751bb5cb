// The slider through the real program: a track and a knob of one colour
// each, dragged with scripted input; the variable comes from the dump and
// the knob's place from screenshots. Expected values are worked out by
// hand from the placement and drag rules quoted beside them.
#include <gtest/gtest.h>

#include "widgets/widget_game.h"

namespace corvane::testing {
namespace {

constexpr uint32_t kTrack = 0x0000FF;
constexpr uint32_t kKnob = 0xFF0000;
constexpr const char* kSliderError = "[slider] パラメータが不足しているか、間違っています。";

struct CSliderCase {
  const char* name;
  const char* script;  // after the variable is set to its start value
  int start;
  const char* input;
  int expected;
};

// A horizontal track 300 x 20 at (100, 200) and a knob 100 x 20: the travel
// is 200 pixels, var_min 0 and var_max 100.
#define HORIZONTAL_SLIDER                                                                                  \
  "[slider id=s x=100 y=200 width=1 background_path=track.png controller_path=knob.png var_min=0 var_max=100 " \
  "var_name=vol]\n"
constexpr const char* kHorizontal = HORIZONTAL_SLIDER;

class SliderProgramTest : public ::testing::TestWithParam<CSliderCase> {};

TEST_P(SliderProgramTest, SetsTheVariable) {
  const CSliderCase& c = GetParam();
  CWidgetGame game;
  game.Picture("track.png", 300, 20, 0xFF000000u | kTrack);
  game.Picture("short.png", 200, 20, 0xFF000000u | kTrack);
  game.Picture("tall.png", 20, 300, 0xFF000000u | kTrack);
  game.Picture("knob.png", 100, 20, 0xFF000000u | kKnob);
  game.Picture("vknob.png", 20, 100, 0xFF000000u | kKnob);
  game.Script("[var name=vol data=" + std::to_string(c.start) + "]\n" + c.script + "[stop]\n");
  ASSERT_EQ(game.Play(10, c.input), 0);
  EXPECT_EQ(game.Var("vol"), std::to_string(c.expected)) << game.Log();
}

// The pointer is pressed at P; the drag rule tests P + 0.5 minus half the
// knob (50) along the axis, and while dragging the knob's left becomes
// floor of that (pinned to 100 and 300), the value 0 + (left - 100) * 100 / 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderProgramTest,
    ::testing::Values(
        // "Dragging past either end pins the knob at the end and sets the
        // variable to var_min or var_max."
        CSliderCase{"PinnedAtTheFarEnd", kHorizontal, 50, "3 move 250 210\n3 down LBUTTON\n4 move 799 210\n6 up LBUTTON\n",
                    100},
        CSliderCase{"PinnedAtTheNearEnd", kHorizontal, 50, "3 move 250 210\n3 down LBUTTON\n4 move 0 210\n6 up LBUTTON\n",
                    0},
        // 300.5 - 50 = 250.5: left 250, value 150 * 100 / 200 = 75.
        // "Releasing the button anywhere ends the drag; the value stays."
        CSliderCase{"ReleaseKeepsTheValue", kHorizontal, 50,
                    "3 move 250 210\n3 down LBUTTON\n4 move 300 210\n5 up LBUTTON\n6 move 500 210\n7 move 120 210\n", 75},
        // "Pressing the button on the track away from the knob starts a drag
        // and the knob jumps under the pointer in the next frame": 160.5 - 50
        // = 110.5, left 110, value 10 * 100 / 200 = 5.
        CSliderCase{"PressAwayFromTheKnob", kHorizontal, 50, "3 move 160 210\n3 down LBUTTON\n5 up LBUTTON\n", 5},
        // "the grab zone begins half a knob in from the track's near end and
        // extends half a knob beyond its far end": P + 0.5 - 50 within
        // [100, 399] (the track's edges, included) for P from 150 to 448.
        CSliderCase{"GrabZoneNearOutside", kHorizontal, 50, "3 move 149 210\n3 down LBUTTON\n5 up LBUTTON\n", 50},
        CSliderCase{"GrabZoneNearInside", kHorizontal, 50, "3 move 150 210\n3 down LBUTTON\n5 up LBUTTON\n", 0},
        CSliderCase{"GrabZoneFarInside", kHorizontal, 50, "3 move 448 210\n3 down LBUTTON\n5 up LBUTTON\n", 100},
        CSliderCase{"GrabZoneFarOutside", kHorizontal, 50, "3 move 449 210\n3 down LBUTTON\n5 up LBUTTON\n", 50},
        // "With var_min 10 and var_max 20, leaving the knob in the middle of a
        // 100-pixel travel sets the variable to 15": track 200, knob 100;
        // 200.5 - 50 = 150.5, left 150, 10 + 50 * 10 / 100 = 15.
        CSliderCase{"MiddleOfTenToTwenty",
                    "[slider id=s x=100 y=200 width=1 background_path=short.png controller_path=knob.png var_min=10 "
                    "var_max=20 var_name=vol]\n",
                    10, "3 move 150 210\n3 down LBUTTON\n4 move 200 210\n5 up LBUTTON\n", 15},
        // Vertical: track 20 x 300 at (100, 100), knob 20 x 100; 330.5 - 50
        // = 280.5, top 280, (280 - 100) * 100 / 200 = 90.
        CSliderCase{"Vertical",
                    "[slider id=s x=100 y=100 height=1 background_path=tall.png controller_path=vknob.png var_min=0 "
                    "var_max=100 var_name=vol]\n",
                    50, "3 move 110 250\n3 down LBUTTON\n4 move 110 330\n5 up LBUTTON\n", 90},
        // A range of one value: every drag reports var_min.
        CSliderCase{"SpanOfZeroReportsTheMinimum",
                    "[slider id=s x=100 y=200 width=1 background_path=track.png controller_path=knob.png var_min=5 "
                    "var_max=5 var_name=vol]\n",
                    3, "3 move 160 210\n3 down LBUTTON\n4 move 300 210\n5 up LBUTTON\n", 5},
        // uidel takes the slider away: the drag reaches nothing.
        CSliderCase{"UidelRemovesIt", HORIZONTAL_SLIDER "[uidel id=s]\n", 50,
                    "3 move 250 210\n3 down LBUTTON\n4 move 300 210\n5 up LBUTTON\n", 50},
        // A slider that fails (no image) leaves the one of the same id in place.
        CSliderCase{"FailureKeepsTheSliderOfTheSameId",
                    HORIZONTAL_SLIDER
                    "[slider id=s x=100 y=200 width=1 background_path=none.png controller_path=knob.png "
                    "var_min=0 var_max=100 var_name=vol]\n",
                    50, "3 move 250 210\n3 down LBUTTON\n4 move 300 210\n5 up LBUTTON\n", 75}),
    [](const ::testing::TestParamInfo<CSliderCase>& info) { return std::string(info.param.name); });

// "With var_min 0, var_max 100 and a horizontal track 200 pixels wider than
// the knob, a variable value of 50 places the knob 100 pixels right of x."
TEST(SliderProgram, PlacesTheKnobFromTheVariable) {
  CWidgetGame game;
  game.Picture("track.png", 300, 20, 0xFF000000u | kTrack);
  game.Picture("knob.png", 100, 20, 0xFF000000u | kKnob);
  game.Script(std::string("[var name=vol data=50]\n") + kHorizontal + "[stop]\n");
  ASSERT_EQ(game.Play(3, "", {"2:placed.png"}), 0);
  EXPECT_TRUE(game.PixelNear("placed.png", 199, 210, kTrack));
  EXPECT_TRUE(game.PixelNear("placed.png", 200, 210, kKnob));
  EXPECT_TRUE(game.PixelNear("placed.png", 299, 210, kKnob));
  EXPECT_TRUE(game.PixelNear("placed.png", 300, 210, kTrack));
  EXPECT_TRUE(game.PixelNear("placed.png", 399, 210, kTrack));
}

// The knob of a one-value range stays at the start while it is dragged.
TEST(SliderProgram, SpanOfZeroKeepsTheKnobAtTheStart) {
  CWidgetGame game;
  game.Picture("track.png", 300, 20, 0xFF000000u | kTrack);
  game.Picture("knob.png", 100, 20, 0xFF000000u | kKnob);
  game.Script(
      "[var name=vol data=5]\n[slider id=s x=100 y=200 width=1 background_path=track.png controller_path=knob.png "
      "var_min=5 var_max=5 var_name=vol]\n[stop]\n");
  ASSERT_EQ(game.Play(6, "3 move 250 210\n3 down LBUTTON\n4 move 350 210\n", {"5:dragged.png"}), 0);
  EXPECT_TRUE(game.PixelNear("dragged.png", 100, 210, kKnob));
  EXPECT_TRUE(game.PixelNear("dragged.png", 199, 210, kKnob));
  EXPECT_TRUE(game.PixelNear("dragged.png", 200, 210, kTrack));
}

// Init fails with the one message for a missing width and height, an image
// that does not load, and a knob as long as the track.
TEST(SliderProgram, RefusesWhatItCannotBuild) {
  CWidgetGame game;
  game.Picture("track.png", 300, 20, 0xFF000000u | kTrack);
  game.Picture("knob.png", 100, 20, 0xFF000000u | kKnob);
  game.Script(
      "[slider id=a x=100 y=200 background_path=track.png controller_path=knob.png var_min=0 var_max=100 "
      "var_name=vol]\n"
      "[slider id=b x=100 y=200 width=1 background_path=track.png controller_path=none.png var_min=0 var_max=100 "
      "var_name=vol]\n"
      "[slider id=c x=100 y=200 width=1 background_path=knob.png controller_path=knob.png var_min=0 var_max=100 "
      "var_name=vol]\n"
      "[stop]\n");
  ASSERT_EQ(game.Play(3), 0);
  const std::string log = game.Log();
  for (const char* line : {"main.iet(1): ", "main.iet(2): ", "main.iet(3): "})
    EXPECT_NE(log.find(std::string(line) + kSliderError), std::string::npos) << line << "\n" << log;
}

}  // namespace
}  // namespace corvane::testing

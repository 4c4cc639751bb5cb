// lyevent and lydrag: handlers driven by the mouse through the input object,
// the first-click rule for overlapping layers, enabling and disabling.
#include <gmock/gmock.h>

#include "layer_tags_fixture.h"

namespace corvane::testing {
namespace {

using Names = std::vector<std::string>;

// Layer "1" at (0, 0) and layer "2" at (5, 0), both 10 x 10: they overlap
// in x 5-9, and "2" is the upper one. Each click handler counts in t.<name>.
std::string TwoLayerScript(const std::string& upperOptions) {
  // Builds the script shared by these tests. The three counters start at 0, and layer 2 is shifted
  // 5 pixels right so the two 10 x 10 layers overlap. upperOptions is spliced inside the upper
  // lyevent tag, so a case can add penetration to that tag alone. Each handler is a label in
  // main.iet that adds one to its counter and returns, which puts the interpreter back at the
  // stop.
  return "[var name=t.upper data=0]\n[var name=t.lower data=0]\n[var name=t.dragin data=0]\n"
         "[lyc id=1 file=pad]\n[lyc id=2 file=pad]\n[lyprop id=2 left=5]\n"
         "[lyevent id=1 type=click mode=init file=main.iet label=lower call=1]\n"
         "[lyevent id=2 type=click mode=init file=main.iet label=upper call=1 " +
         upperOptions +
         "]\n[stop]\n"
         "*upper\n[var name=t.upper data=$t.upper+1]\n[return]\n"
         "*lower\n[var name=t.lower data=$t.lower+1]\n[return]\n"
         "*dragin\n[var name=t.dragin data=$t.dragin+1]\n[return]\n";
}

// upperCount and lowerCount are the expected counter values after one click in the overlap. They
// are strings because Var returns the variable's text.
struct OverlapCase {
  const char* upperOptions;
  const char* upperCount;
  const char* lowerCount;
};

class LayerEventOverlapTest : public LayerTagsTest, public ::testing::WithParamInterface<OverlapCase> {};

// (7, 5) lies inside both layers, so it tests which handlers fire in the overlap. Without
// penetration, or with penetration=0, only the upper handler runs. With penetration=1 the click
// also reaches the lower layer. (2, 5) lies only inside layer 1 (x 0-4), so there the lower count
// must rise by exactly one.
TEST_P(LayerEventOverlapTest, UpperNonPenetratingHandlerWinsTheClick) {
  const OverlapCase& c = GetParam();
  Boot(TwoLayerScript(c.upperOptions));
  Commit();
  ClickAt(7, 5);
  EXPECT_EQ(Var("t.upper"), c.upperCount);
  EXPECT_EQ(Var("t.lower"), c.lowerCount);
  EXPECT_EQ(engine->State(), kStateStopped) << "each handler returned";
  ClickAt(2, 5);  // the lower one alone
  // For example, for the penetration=1 case lowerCount is "1", so after the second click the
  // counter must read "2".
  EXPECT_EQ(Var("t.lower"), std::to_string(std::stoi(c.lowerCount) + 1));
}

INSTANTIATE_TEST_SUITE_P(Penetration, LayerEventOverlapTest,
                         ::testing::Values(OverlapCase{"", "1", "0"}, OverlapCase{"penetration=0", "1", "0"},
                                           OverlapCase{"penetration=1", "1", "1"}));

// disable leaves the handler in place but ignores clicks, enable lets them through again, and
// reset removes the handler. The history holds lyc plus five lyevent records: the two click
// handlers the script sets on layers 1 and 2, then disable, enable and reset.
TEST_F(LayerTagsTest, LyeventDisableKeepsTheHandlerAndEnableRestoresIt) {
  Boot(TwoLayerScript(""));
  Commit();
  Tag("lyevent", {{"id", "1"}, {"type", "click"}, {"mode", "disable"}});
  EXPECT_TRUE(Node("1")->GetHandler(kEventClick)) << "disabling keeps the handler";
  ClickAt(2, 5);
  EXPECT_EQ(Var("t.lower"), "0");
  Tag("lyevent", {{"id", "1"}, {"type", "click"}, {"mode", "enable"}});
  ClickAt(2, 5);
  EXPECT_EQ(Var("t.lower"), "1");
  Tag("lyevent", {{"id", "1"}, {"type", "click"}, {"mode", "reset"}});
  EXPECT_FALSE(Node("1")->GetHandler(kEventClick));
  ClickAt(2, 5);
  EXPECT_EQ(Var("t.lower"), "1");
  EXPECT_EQ(HistoryNames("1"), (Names{"lyc", "lyevent", "lyevent", "lyevent", "lyevent"}));
}

// After the boot script, layer 1 holds two records: lyc and the lyevent init. The doubleclick tag
// leaves that count at 2. The toggle tag raises it to 3, yet the click handler stays set and
// enabled.
TEST_F(LayerTagsTest, LyeventIgnoresUnknownTypesAndRecordsUnknownModes) {
  Boot(TwoLayerScript(""));
  Tag("lyevent", {{"id", "1"}, {"type", "doubleclick"}, {"mode", "init"}, {"handler", "var"}});
  EXPECT_EQ(HistoryNames("1").size(), 2u) << "an unknown type does nothing at all";
  Tag("lyevent", {{"id", "1"}, {"type", "click"}, {"mode", "toggle"}});
  EXPECT_EQ(HistoryNames("1").size(), 3u) << "an unknown mode changes nothing but is recorded";
  EXPECT_TRUE(Node("1")->IsHandlerEnabled(kEventClick));
  EXPECT_TRUE(Node("1")->GetHandler(kEventClick));
}

// The first frame polls the pointer at (2, 2) with the button up, before lydrag starts the drag.
// Pressing and moving to (22, 7) then moves the layer by (22 - 2, 7 - 2), from (0, 0) to (20, 5),
// and fires the dragin handler once. The two lyevent records are the script's click handler and
// the dragin handler.
TEST_F(LayerTagsTest, LydragStartsADragThatFollowsThePointer) {
  Boot(TwoLayerScript(""));
  Tag("lyprop", {{"id", "1"}, {"draggable", "1"}});
  Tag("lyevent", {{"id", "1"}, {"type", "dragin"}, {"mode", "init"}, {"file", "main.iet"}, {"label", "dragin"},
                  {"call", "1"}});
  Commit();
  mouse.pointer = CPoint(2, 2);
  Step();
  Tag("lydrag", {{"id", "1"}});
  mouse.down[kKeyLeftButton] = true;
  mouse.pointer = CPoint(22, 7);
  Step();
  EXPECT_EQ(Var("t.dragin"), "1");
  EXPECT_EQ(Node("1")->GetX(), 20);
  EXPECT_EQ(Node("1")->GetY(), 5);
  EXPECT_EQ(HistoryNames("1"), (Names{"lyc", "lyevent", "lyprop", "lyevent"})) << "lydrag is not recorded";
}

}  // namespace
}  // namespace corvane::testing

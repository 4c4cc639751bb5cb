// ime (the in-game input method and the text field) and dialog through the
// real program: typed, composed and candidate events from the input script,
// the answers from the variable dump, what is shown from screenshots.
// Frame n of a headless run is at 1 + floor(n * 1000 / 60) ms, so a widget
// made in frame 1 (17 ms) sees frame 31 at exactly 500 ms later, frame 32
// at 517 ms, frame 61 at exactly 1000 ms and frame 62 at 1017 ms.
#include <gtest/gtest.h>

#include "widgets/widget_game.h"

namespace corvane::testing {
namespace {

constexpr const char* kFieldScript =
    "[ime type=field left=100 top=100 width=300 height=30 varname=name]\n"
    "[var name=done data=1]\n"
    "@\n"
    "[var name=after data=1]\n"
    "[stop]\n";

struct CFieldCase {
  const char* name;
  const char* charset;
  const char* input;  // UTF-8; a Shift_JIS game gets its text converted by the program
  const char* name_after;
  bool done;
  bool after;
};

class FieldProgramTest : public ::testing::TestWithParam<CFieldCase> {};

TEST_P(FieldProgramTest, StoresTheText) {
  const CFieldCase& c = GetParam();
  CWidgetGame game(c.charset);
  game.Script(kFieldScript);
  ASSERT_EQ(game.Play(80, c.input), 0);
  EXPECT_EQ(game.Var("name"), c.name_after) << game.Log();
  EXPECT_EQ(game.HasVar("done"), c.done);
  EXPECT_EQ(game.HasVar("after"), c.after);
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

const std::string kLongInput = "2 text " + Repeat('x', 1022) + "あy\n62 key RETURN\n";
const std::string kLongUtf8 = "2 text " + Repeat('x', 1021) + "あy\n62 key RETURN\n";
const std::string kLongSjisResult = Repeat('x', 1022) + "y";
const std::string kLongUtf8Result = Repeat('x', 1021) + "y";

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldProgramTest,
    ::testing::Values(
        // "Enter pressed within the first second after a text field is shown
        // does not finish it; the variable is still updated with the current
        // text."
        CFieldCase{"EnterAtOneSecondIsIgnored", "UTF-8", "2 text ab\n61 key RETURN\n", "ab", false, false},
        CFieldCase{"EnterAfterOneSecondFinishes", "UTF-8", "2 text ab\n62 key RETURN\n", "ab", true, false},
        // "The variable named by varname of a text field holds the text as it
        // was before the last typed character until Enter is pressed."
        CFieldCase{"VariableLagsOneCharacter", "UTF-8", "2 text a\n3 text b\n4 text c\n", "ab", false, false},
        // "Backspace on a text ending in a two-byte character removes both bytes."
        CFieldCase{"BackspaceTwoByteShiftJis", "Shift_JIS", "2 text aあ\n3 key BACK\n62 key RETURN\n", "a", true, false},
        CFieldCase{"BackspaceUtf8", "UTF-8", "2 text aあ\n3 key BACK\n62 key RETURN\n", "a", true, false},
        // Arrows, Home, End and Delete move and delete whole characters.
        CFieldCase{"CaretKeys", "Shift_JIS",
                   "2 text aいc\n3 key HOME\n4 key DELETE\n5 key END\n6 key LEFT\n7 text Z\n8 key LEFT\n9 key LEFT\n"
                   "10 key RIGHT\n11 text Q\n62 key RETURN\n",
                   "いQZc", true, false},
        // The text holds at most 1023 bytes and stops at a whole character:
        // the two-byte character that would pass the end is refused, the one
        // byte after it still fits.
        CFieldCase{"LimitShiftJis", "Shift_JIS", kLongInput.c_str(), kLongSjisResult.c_str(), true, false},
        CFieldCase{"LimitUtf8", "UTF-8", kLongUtf8.c_str(), kLongUtf8Result.c_str(), true, false},
        // The Enter that finishes the field does not also end the click wait
        // after it; a click later does.
        CFieldCase{"EnterDoesNotEndTheNextClickWait", "UTF-8", "2 text ab\n62 down RETURN\n70 up RETURN\n", "ab", true,
                   false},
        CFieldCase{"ALaterClickEndsIt", "UTF-8", "2 text ab\n62 key RETURN\n70 click 5 5\n", "ab", true, true}),
    [](const ::testing::TestParamInfo<CFieldCase>& info) { return std::string(info.param.name); });

// Characters the game's character set cannot hold are left out, and said so once.
TEST(FieldProgram, DropsCharactersTheGameCannotHold) {
  CWidgetGame game("Shift_JIS");
  game.Script(kFieldScript);
  ASSERT_EQ(game.Play(70, "2 text a😀b\n3 text 😀\n62 key RETURN\n"), 0);
  EXPECT_EQ(game.Var("name"), "ab");
  const std::string log = game.Log();
  const std::string line = "[ime] ゲームの文字コードで表せない文字は入力できないため、取り除きました。";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

// A field of no size cannot be made: the reason is logged and the script
// goes on instead of waiting for ever.
TEST(FieldProgram, AFieldThatCannotBeMadeDoesNotWait) {
  CWidgetGame game;
  game.Script("[ime type=field varname=name]\n[var name=done data=1]\n[stop]\n");
  ASSERT_EQ(game.Play(5), 0);
  EXPECT_EQ(game.Var("done"), "1");
  EXPECT_NE(game.Log().find("main.iet(1): [ime] 入力ウィンドウを作成できませんでした。"), std::string::npos)
      << game.Log();
}

// The field is drawn over the game at its rectangle: white inside, with the
// caret (black) at its left edge while it is empty.
TEST(FieldProgram, IsDrawnAtItsRectangle) {
  CWidgetGame game;
  game.Script(kFieldScript);
  ASSERT_EQ(game.Play(4, "", {"3:field.png"}), 0);
  EXPECT_TRUE(game.PixelNear("field.png", 99, 115, 0x000000u));
  EXPECT_TRUE(game.PixelNear("field.png", 250, 115, 0xFFFFFFu));
  EXPECT_TRUE(game.PixelNear("field.png", 398, 128, 0xFFFFFFu));
  EXPECT_TRUE(game.PixelNear("field.png", 401, 115, 0x000000u));
}

// A reset takes the field away; the game after it runs on and what is typed
// later goes nowhere.
TEST(FieldProgram, ResetCancelsTheField) {
  CWidgetGame game;
  game.Script(
      "[lua]\n"
      "ticks = 0\n"
      "function frame(e)\n"
      "  ticks = ticks + 1\n"
      "  if ticks == 5 then e:tag{\"reset\"} end\n"
      "end\n"
      "function arm(e) e:setEventHandler{onEnterFrame=\"frame\"} end\n"
      "[/lua]\n"
      "[var name=g.runs data=$g.runs+1]\n"
      "[if estimate=\"$g.runs==1\"]\n"
      "[calllua function=arm]\n"
      "[ime type=field left=100 top=100 width=300 height=30 varname=name]\n"
      "[/if]\n"
      "[var name=after data=$g.runs]\n"
      "[stop]\n");
  ASSERT_EQ(game.Play(150, "3 text ab\n120 text cd\n130 key RETURN\n", {"140:after.png"}), 0);
  EXPECT_EQ(game.Var("after"), "2") << game.Log();
  EXPECT_FALSE(game.HasVar("name"));
  EXPECT_TRUE(game.PixelNear("after.png", 250, 115, 0x000000u));
}

// The in-game input method in the current message layer: the text, the
// composition underlined and "_"; with candidates, those on the next line
// with the selected one in brackets. Compared with the same text printed by
// the message tags in a second run.
TEST(ImeProgram, ShowsTextCompositionAndCandidates) {
  CWidgetGame ime;
  ime.Script("[ime varname=t.name]\n[var name=done data=1]\n[stop]\n");
  ASSERT_EQ(ime.Play(130,
                     "2 text ab\n3 compose cd\n60 compose first\n61 candidates first second [third] fourth\n"
                     "122 key RETURN\n",
                     {"50:composing.png", "100:candidates.png"}),
            0);
  EXPECT_EQ(ime.Var("done"), "1");
  EXPECT_EQ(ime.Var("t.name"), "ab");

  // "the text entered so far, the underlined composition and then "_" are shown"
  CWidgetGame composing;
  composing.Script("\\ab[font style=underline]cd[/font]_[stop]\n");
  ASSERT_EQ(composing.Play(100, "", {"50:expected.png"}), 0);
  // "while candidates are listed they appear on the next line, the selected
  // one in brackets, for example first second [third] fourth"
  CWidgetGame candidates;
  candidates.Script(
      "\\ab[font style=underline]third[/font][rt]first second [print data=\"[third] \"]fourth [stop]\n");
  ASSERT_EQ(candidates.Play(100, "", {"50:expected.png"}), 0);

  const std::pair<const char*, const CWidgetGame*> pairs[] = {{"composing.png", &composing},
                                                               {"candidates.png", &candidates}};
  for (const auto& [actualName, expected] : pairs) {
    CSurface actual, wanted;
    ASSERT_FALSE(ime.Shot(actualName, actual)) << actualName;
    ASSERT_FALSE(expected->Shot("expected.png", wanted));
    int differing = 0;
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 640; ++x)
        if (actual.GetPixel(CPoint(x, y)) != wanted.GetPixel(CPoint(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << actualName;
  }
}

// Backspace removes the last whole character; Enter finishes with the text.
TEST(ImeProgram, BackspaceAndEnter) {
  CWidgetGame game("Shift_JIS");
  game.Script("[ime varname=t.name default=あ]\n[var name=done data=1]\n@\n[var name=after data=1]\n[stop]\n");
  ASSERT_EQ(game.Play(30, "2 text いう\n3 key BACK\n4 down RETURN\n9 up RETURN\n"), 0);
  EXPECT_EQ(game.Var("t.name"), "あい");
  EXPECT_EQ(game.Var("done"), "1");
  EXPECT_FALSE(game.HasVar("after"));
}

// A second ime or dialog while one runs (from a Lua hook) is refused with a
// message; the first goes on and answers.
TEST(ImeProgram, ASecondInputIsRefused) {
  CWidgetGame game;
  game.Script(
      "[lua]\n"
      "ticks = 0\n"
      "function frame(e)\n"
      "  ticks = ticks + 1\n"
      "  if ticks == 5 then e:tag{\"dialog\", message=\"x\", varname=\"second\"} end\n"
      "  if ticks == 6 then e:tag{\"ime\", varname=\"third\"} end\n"
      "end\n"
      "function arm(e) e:setEventHandler{onEnterFrame=\"frame\"} end\n"
      "[/lua]\n"
      "[calllua function=arm]\n"
      "[ime type=field left=100 top=100 width=300 height=30 varname=name]\n"
      "[var name=done data=1]\n"
      "[stop]\n");
  ASSERT_EQ(game.Play(80, "2 text ab\n62 key RETURN\n70 key ESCAPE\n"), 0);
  EXPECT_EQ(game.Var("name"), "ab");
  EXPECT_EQ(game.Var("done"), "1");
  EXPECT_FALSE(game.HasVar("second"));
  EXPECT_FALSE(game.HasVar("third"));
  const std::string log = game.Log();
  const std::string refused = "[dialog] 他の入力(ime/dialog)が実行中のため無視しました。";
  EXPECT_NE(log.find(refused), std::string::npos) << log;
  EXPECT_NE(log.find("[ime] 他の入力(ime/dialog)が実行中のため無視しました。"), std::string::npos) << log;
}

// ---- dialog ----

struct CDialogCase {
  const char* name;
  const char* tag;
  const char* input;
  const char* answer;  // "" when no answer variable may exist
  bool resumed;
};

class DialogProgramTest : public ::testing::TestWithParam<CDialogCase> {};

TEST_P(DialogProgramTest, Answers) {
  const CDialogCase& c = GetParam();
  CWidgetGame game;
  game.Script(std::string(c.tag) + "\n[var name=resumed data=1]\n@\n[var name=after data=1]\n[stop]\n");
  ASSERT_EQ(game.Play(60, c.input), 0);
  if (*c.answer)
    EXPECT_EQ(game.Var("ans"), c.answer) << game.Log();
  else
    EXPECT_FALSE(game.HasVar("ans"));
  EXPECT_EQ(game.HasVar("resumed"), c.resumed) << game.Log();
  EXPECT_FALSE(game.HasVar("after"));
}

// Layout by hand for an 800 x 600 window and one line: columns 22, client
// 240 x 80 centred at (280, 260); buttons 100 x 30 at y = 260 + 80 - 40 =
// 300. One button: OK at x = 280 + (240 - 100) / 2 = 350. With Cancel: OK at
// 280 + (120 - 100) / 2 = 290, Cancel at 280 + 120 + 10 = 410.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogProgramTest,
    ::testing::Values(
        // "A dialog with only title and message has one OK button; its answer
        // is not stored, and the interpreter resumes after OK, Enter or Esc."
        CDialogCase{"MessageOk", "[dialog title=T message=Hello]", "5 click 400 315\n", "", true},
        CDialogCase{"MessageOkLeftEdge", "[dialog title=T message=Hello]", "5 click 350 300\n", "", true},
        CDialogCase{"MessageBesideOk", "[dialog title=T message=Hello]", "5 click 349 315\n", "", false},
        CDialogCase{"MessageEnter", "[dialog title=T message=Hello]", "32 key RETURN\n", "", true},
        CDialogCase{"MessageEscape", "[dialog title=T message=Hello]", "5 key ESCAPE\n", "", true},
        // "Enter pressed within 500 ms of a dialog appearing does nothing."
        CDialogCase{"EnterAt500Ms", "[dialog title=T message=Hello]", "31 key RETURN\n", "", false},
        CDialogCase{"Ok", "[dialog message=Quit? varname=ans]", "5 click 300 310\n", "1", true},
        CDialogCase{"OkRightEdge", "[dialog message=Quit? varname=ans]", "5 click 389 329\n", "1", true},
        CDialogCase{"Cancel", "[dialog message=Quit? varname=ans]", "5 click 420 310\n", "0", true},
        CDialogCase{"CancelRightEdge", "[dialog message=Quit? varname=ans]", "5 click 509 329\n", "0", true},
        CDialogCase{"BetweenTheButtons", "[dialog message=Quit? varname=ans]", "5 click 400 310\n", "", false},
        CDialogCase{"BelowTheButtons", "[dialog message=Quit? varname=ans]", "5 click 300 330\n", "", false},
        CDialogCase{"EnterAnswersOk", "[dialog message=Quit? varname=ans]", "32 key RETURN\n", "1", true},
        CDialogCase{"EscapeAnswersCancel", "[dialog message=Quit? varname=ans]", "5 key ESCAPE\n", "0", true},
        // Tab moves the focus from OK to Cancel; Space presses the focused button.
        CDialogCase{"TabThenSpace", "[dialog message=Quit? varname=ans]", "5 key TAB\n6 key SPACE\n", "0", true},
        CDialogCase{"TabTwiceThenSpace", "[dialog message=Quit? varname=ans]", "5 key TAB\n6 key TAB\n7 key SPACE\n", "",
                    false},
        // A press on OK released elsewhere is no click.
        CDialogCase{"PressedOffTheButton", "[dialog message=Quit? varname=ans]",
                    "5 move 300 310\n5 down LBUTTON\n6 move 500 500\n7 up LBUTTON\n", "", false},
        // The Enter that answered, still held, does not end the click wait after.
        CDialogCase{"HeldEnterEndsNoClickWait", "[dialog message=Quit? varname=ans]", "32 down RETURN\n40 up RETURN\n",
                    "1", true}),
    [](const ::testing::TestParamInfo<CDialogCase>& info) { return std::string(info.param.name); });

// "A dialog with textfield and textfieldsize 4 stores at most four
// characters, a two-byte character counting as one."
TEST(DialogProgram, TextFieldSizeCountsCharacters) {
  CWidgetGame game("Shift_JIS");
  game.Script("[dialog message=Name textfield=name textfieldsize=4]\n[var name=done data=1]\n[stop]\n");
  ASSERT_EQ(game.Play(40, "2 text aあいうえお\n3 key BACK\n32 key RETURN\n"), 0);
  EXPECT_EQ(game.Var("name"), "aあいう");
  EXPECT_EQ(game.Var("done"), "1");
}

TEST(DialogProgram, TextFieldWithoutSizeKeepsAll) {
  CWidgetGame game("Shift_JIS");
  game.Script("[dialog message=Name textfield=name]\n[var name=done data=1]\n[stop]\n");
  ASSERT_EQ(game.Play(40, "2 text aあいうえお\n32 key RETURN\n"), 0);
  EXPECT_EQ(game.Var("name"), "aあいうえお");
}

}  // namespace
}  // namespace corvane::testing

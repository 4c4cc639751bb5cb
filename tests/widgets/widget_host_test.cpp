// The widgets on their own, where a headless run cannot reach: the exact
// time guards (a run's frames step 16 or 17 ms), a window resize, a reset,
// and the text input switched on only while something takes text.
#include <gtest/gtest.h>

#include "engine/widget_host.h"
#include "widgets/typed_text.h"
#include "render/null_renderer.h"
#include "render/software_surface.h"
#include "input/fake_input_source.h"

namespace corvane {
namespace {

struct CHostFixture : ::testing::Test {
  CHostFixture() {
    CGraphicsSetup setup;
    setup.renderers = std::make_shared<CGraphicRenderer>();
    setup.renderers->Register("recording", renderer, std::make_shared<CLayerFactory>(renderer, nullptr),
                              std::make_shared<CSurfaceFactory>());
    setup.clientWidth = 800;
    setup.clientHeight = 600;
    setup.gameWidth = 800;
    setup.gameHeight = 600;
    failed = graphics.Init(setup, files);
    input.SetSource(&source);
  }
  CWidgetKit Kit() {
    return CWidgetKit(graphics.SharedLayerFactory(), graphics.SharedSurfaceFactory(), graphics.SharedLoaders(), files,
                      kCharsetUtf8);
  }
  static CTextInputEvent Key(int32_t key) {
    CTextInputEvent e;
    e.key = key;
    return e;
  }
  static CTextInputEvent Typed(const std::string& text) {
    CTextInputEvent e;
    e.kind = CTextInputEvent::EKind::Text;
    e.text = text;
    return e;
  }

  std::shared_ptr<CFileFactory> files = std::make_shared<CFileFactory>();
  std::shared_ptr<CRecordingRenderer> renderer = std::make_shared<CRecordingRenderer>();
  CGraphicsCore graphics;
  testing::CFakeInputSource source;
  CInput input;
  bool failed = true;
};

// "when more than 1000 ms have passed since the creation time": made at
// 5000, Enter at 6000 does nothing, at 6001 finishes.
TEST_F(CHostFixture, FieldEnterGuardIsMoreThanOneSecond) {
  ASSERT_FALSE(failed);
  uint64_t now = 5000;
  CTextField field(Kit(), input, [&] { return now; });
  int finished = 0;
  field.SetOnFinish([&] { ++finished; });
  ASSERT_FALSE(field.Place(10, 10, 200, 30, "ab"));
  bool dropped = false;
  field.HandleEvent(Key(kKeyEnter), 6000, dropped);
  EXPECT_EQ(finished, 0);
  field.HandleEvent(Key(kKeyEnter), 6001, dropped);
  EXPECT_EQ(finished, 1);
}

// "answer with 1, but only when more than 500 ms have passed since the
// dialog was shown".
TEST_F(CHostFixture, DialogEnterGuardIsMoreThanHalfASecond) {
  ASSERT_FALSE(failed);
  CDialog dialog(Kit(), input);
  std::vector<int32_t> answers;
  ASSERT_FALSE(dialog.Show(800, 600, "t", "m", true, false, [&](int32_t a, const std::string&) { answers.push_back(a); },
                           2000));
  bool dropped = false;
  dialog.HandleEvent(Key(kKeyEnter), 2500, dropped);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(dialog.IsShown());
  dialog.HandleEvent(Key(kKeyEnter), 2501, dropped);
  EXPECT_EQ(answers, std::vector<int32_t>{1});
  EXPECT_FALSE(dialog.IsShown());
}

// The Part's layout, by hand for a 1000 x 700 parent and three lines of at
// most 30 bytes: columns 30, W = 320, H = 120, centred at (340, 290); the
// edit at (350, 300) 300 x 60; buttons at y = 290 + 80 = 370.
TEST_F(CHostFixture, DialogLayout) {
  ASSERT_FALSE(failed);
  CDialog dialog(Kit(), input);
  ASSERT_FALSE(dialog.Show(1000, 700, "t", "one\n" + std::string(30, 'x') + "\\nthree", true, false, nullptr, 0));
  EXPECT_EQ(dialog.ClientRect(), CRect(340, 290, 320, 120, true));
  EXPECT_EQ(dialog.ControlRect(CDialog::kEditId), CRect(350, 300, 300, 60, true));
  EXPECT_EQ(dialog.ControlRect(CDialog::kOkId), CRect(340 + 30, 370, 100, 30, true));
  EXPECT_EQ(dialog.ControlRect(CDialog::kCancelId), CRect(340 + 160 + 30, 370, 100, 30, true));
  // An edit box: 22 columns whatever the message, focus in the edit box.
  ASSERT_FALSE(dialog.Show(1000, 700, "t", std::string(30, 'x'), false, true, nullptr, 0));
  EXPECT_EQ(dialog.ClientRect(), CRect(380, 310, 240, 80, true));
  EXPECT_EQ(dialog.ControlRect(CDialog::kOkId), CRect(380 + 70, 350, 100, 30, true));
  EXPECT_EQ(dialog.Focus(), CDialog::kEditId);
  // A parent narrower and lower than the dialog gives it its own size.
  ASSERT_FALSE(dialog.Show(200, 50, "t", "m", false, false, nullptr, 0));
  EXPECT_EQ(dialog.ClientRect(), CRect(0, 0, 200, 50, true));
}

// "Resizing the window while a text field is shown keeps it over the same
// logical rectangle and keeps its text": x = left * scale + x offset, and
// so on, each truncated.
TEST_F(CHostFixture, FieldFollowsTheScreenFit) {
  ASSERT_FALSE(failed);
  CWidgetHost host(input, graphics);
  host.TextFieldRect() = CRect(100, 50, 300, 30, true);
  host.TextField() = std::make_shared<CTextField>(Kit(), input, [] { return uint64_t{1}; });
  ASSERT_FALSE(host.PlaceTextField());
  input.PushTextEvent(Typed("abc"));
  host.Pump(10, nullptr);
  EXPECT_EQ(host.TextField()->GetX(), 100);
  // A 1600 x 1000 client: scale 1.5 (the 800 x 600 game is 1200 x 900), 200 left over on each side.
  graphics.SetScreenTransform(1.5f, 200.0f, 50.0f);
  host.Pump(20, nullptr);
  const CTextField& field = *host.TextField();
  EXPECT_EQ(field.GetX(), 100 * 3 / 2 + 200);
  EXPECT_EQ(field.GetY(), 50 * 3 / 2 + 50);
  EXPECT_EQ(field.GetWidth(), 450);
  EXPECT_EQ(field.GetHeight(), 45);
  EXPECT_EQ(field.GetText(), "abc");
  EXPECT_EQ(graphics.ClientOverlays().count(CWidgetHost::kFieldView), 1u);
}

// Text input is on only while a field takes text, and a reset (Cancel)
// takes every widget away.
TEST_F(CHostFixture, CancelTakesEverythingAway) {
  ASSERT_FALSE(failed);
  CWidgetHost host(input, graphics);
  host.TextFieldRect() = CRect(100, 50, 300, 30, true);
  host.TextField() = std::make_shared<CTextField>(Kit(), input, [] { return uint64_t{1}; });
  EXPECT_FALSE(input.IsTextInputOn());
  ASSERT_FALSE(host.PlaceTextField());
  EXPECT_TRUE(input.IsTextInputOn());
  EXPECT_TRUE(host.IsBusy());
  host.Cancel();
  EXPECT_FALSE(input.IsTextInputOn());
  EXPECT_FALSE(host.IsBusy());
  EXPECT_TRUE(graphics.ClientOverlays().empty());
}

// The field scrolls to keep the caret in view and back when Home is pressed.
TEST_F(CHostFixture, FieldScrollsToTheCaret) {
  ASSERT_FALSE(failed);
  CTextField field(Kit(), input, [] { return uint64_t{1}; });
  ASSERT_FALSE(field.Place(0, 0, 60, 20, ""));
  bool dropped = false;
  std::string words(81, 'w');
  words[40] = ' ';
  field.HandleEvent(Typed(words), 2, dropped);
  EXPECT_GT(field.ScrollStart(), 0u);
  EXPECT_LE(field.CaretX(), 60);
  field.HandleEvent(Key(kKeyHome), 3, dropped);
  EXPECT_EQ(field.ScrollStart(), 0u);
  EXPECT_EQ(field.CaretX(), 0);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Typed text keeps whole, well-formed characters the game's set can hold:
// a sequence cut off at the end, a stray byte, a control character and (in
// Shift_JIS) an emoji are left out. Expected bytes: CP932 of "あ" is 82 A0.
TEST(TypedTextTest, KeepsWholeCharactersOnly) {
  std::string out;
  EXPECT_TRUE(TypedTextToGame("a\xF1\x8E\x8D", kCharsetUtf8, out));
  EXPECT_EQ(out, "a");
  EXPECT_TRUE(TypedTextToGame("\x8E" "b\x01" "c", kCharsetUtf8, out));
  EXPECT_EQ(out, "bc");
  EXPECT_TRUE(TypedTextToGame("\xE3\x81\x82\xF0\x9F\x98\x80", kCharsetShiftJis, out));
  EXPECT_EQ(out, "\x82\xA0");
  EXPECT_FALSE(TypedTextToGame("\xE3\x81\x82\xF0\x9F\x98\x80", kCharsetUtf8, out));
  EXPECT_EQ(out, "\xE3\x81\x82\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace corvane

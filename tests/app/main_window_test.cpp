/*
 * Exercises the main window's loop and sizing through test doubles: a headless window that replays
 * scripted events on chosen pumps, a client that counts its updates, draws and destruction, a
 * renderer that keeps the last screen fit, and a fixed-step pacer so frame times are exact. Run
 * updates and draws each frame and returns the number of frames run. It stops through the destroy
 * path on a close request, Alt+F4, termination, an ended script or a frame limit. Other tests call
 * the event handlers directly to check full screen, aspect correction, letterboxed pointer
 * mapping, wheel notches and the screen saver.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "backends/window/headless/headless_window.h"
#include "input/input.h"

namespace corvane {
namespace {

// A headless window whose events are played one frame at a time.
class CScriptedWindow : public CHeadlessWindow {
 public:
  using CHeadlessWindow::CHeadlessWindow;
  // Pumps are counted from 1 before the lookup, so At(5, ...) fires on the fifth pump; pumps
  // without an entry do nothing.
  void PumpEvents(IWindowEvents& events) override {
    ++pumps;
    auto it = script.find(pumps);
    if (it != script.end()) it->second(events);
  }
  // A second event for the same pump replaces the first.
  void At(int pump, std::function<void(IWindowEvents&)> event) { script[pump] = std::move(event); }
  // Records every size that is set, whether by the main window or by the test itself, and then
  // applies it.
  void SetClientSize(int32_t width, int32_t height) override {
    setSizes.push_back({width, height});
    CHeadlessWindow::SetClientSize(width, height);
  }
  int pumps = 0;
  std::map<int, std::function<void(IWindowEvents&)>> script;
  std::vector<std::pair<int32_t, int32_t>> setSizes;
};

class CCountingClient : public IFrameClient {
 public:
  void UpdateFrame(uint64_t now) override {
    times.push_back(now);
    // An endAt of 0 never ends the script; otherwise the update that brings the count to endAt
    // ends it.
    if (endAt && times.size() >= endAt) ended = true;
  }
  void DrawFrame() override { ++draws; }
  bool HasEnded() override { return ended; }
  bool IsSkipping() override { return false; }
  // wasEnded tells a normal end apart from a close or a termination.
  void OnDestroy(bool wasEnded) override {
    ++destroys;
    destroyedAfterEnd = wasEnded;
  }
  std::vector<uint64_t> times;
  size_t endAt = 0;
  bool ended = false;
  int draws = 0;
  int destroys = 0;
  bool destroyedAfterEnd = false;
};

class CRecordingMessages : public IMessageBox {
 public:
  void Show(const std::string& caption, const std::string& text, EMessageBoxKind kind, IWindow* owner) override {
    shown.push_back(text);
  }
  std::vector<std::string> shown;
};

class CFakeRenderer : public IWindowRenderer {
 public:
  // Starts at 800 x 600, counts resizes and keeps the last fit, so tests can see each refit.
  bool IsSoftware() const override { return software; }
  void ResizeClient(int32_t w, int32_t h) override {
    width = w;
    height = h;
    ++resizes;
  }
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  void SetScreenFit(const CScreenFit& value) override { fit = value; }
  bool software = false;
  int32_t width = 800;
  int32_t height = 600;
  int resizes = 0;
  CScreenFit fit;
};

CWindowRequest Request(int32_t width, int32_t height, EWindowStyle style = EWindowStyle::kResizable) {
  CWindowRequest request;
  request.clientWidth = width;
  request.clientHeight = height;
  request.style = style;
  return request;
}

class MainWindowTest : public ::testing::Test {
 protected:
  // The scripted window is 1920 x 1080, the size that full screen and the desktop-sized window
  // take below.
  MainWindowTest() : window(1920, 1080), pacer(clock) {}
  // Renderer and input are attached only here; windows that a test builds directly run without
  // them.
  CMainWindow& Make(const CMainWindowSettings& settings = {}) {
    main = std::make_unique<CMainWindow>(window, pacer, settings);
    main->SetRenderer(&renderer);
    main->SetInput(&input);
    return *main;
  }
  CScriptedWindow window;
  // The clock is declared before the pacer, so it already exists when the pacer is built from it
  // in the constructor.
  CFixedStepClock clock{1};
  CFixedStepPacer pacer;
  CFakeRenderer renderer;
  CInput input;
  CRecordingMessages messages;
  CCountingClient client;
  std::unique_ptr<CMainWindow> main;
};

TEST_F(MainWindowTest, CloseRequestEndsTheLoopThroughTheDestroyPath) {
  CMainWindow& mw = Make();
  ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
  window.At(5, [](IWindowEvents& e) { e.OnCloseRequest(); });
  // The close arrives on pump 5, before the fifth update, so four frames run and are drawn, and
  // the client is destroyed once as not ended.
  EXPECT_EQ(mw.Run(client), 4u);
  EXPECT_EQ(client.destroys, 1);
  EXPECT_FALSE(client.destroyedAfterEnd);
  EXPECT_EQ(client.draws, 4);
}

TEST_F(MainWindowTest, AltF4AndTerminationTakeTheSamePath) {
  CMainWindow& mw = Make();
  ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
  window.At(3, [](IWindowEvents& e) { e.OnKeyDown(115, false); });  // F4 alone does nothing
  window.At(4, [](IWindowEvents& e) { e.OnKeyDown(115, true); });
  // Alt+F4 on pump 4 leaves three frames run; the same key without Alt on pump 3 changed nothing.
  EXPECT_EQ(mw.Run(client), 3u);
  EXPECT_EQ(client.destroys, 1);

  CCountingClient second;
  CScriptedWindow other(1920, 1080);
  CMainWindow mw2(other, pacer, {});
  ASSERT_FALSE(mw2.Create(Request(800, 600), false, messages));
  int polls = 0;
  // The check returns true from its seventh call, and six frames have run by then.
  mw2.SetTerminationCheck([&] { return ++polls > 6; });
  EXPECT_EQ(mw2.Run(second), 6u);
  EXPECT_EQ(second.destroys, 1);
}

TEST_F(MainWindowTest, EndedScriptAndFrameLimitStopAfterTheirFrameIsDrawn) {
  CMainWindow& mw = Make();
  ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
  client.endAt = 7;
  // The frame that ends the script is still drawn: seven updates, seven draws, then a destruction
  // marked as ended.
  EXPECT_EQ(mw.Run(client), 7u);
  EXPECT_TRUE(client.destroyedAfterEnd);
  EXPECT_EQ(client.draws, 7);
  // The headless frame times: frame n at 1 + floor(n * 1000 / 60).
  EXPECT_EQ(client.times.front(), 17u);
  // Frame 7 is at 1 + floor(7000 / 60) = 117.
  EXPECT_EQ(client.times.back(), 117u);

  CCountingClient limited;
  EXPECT_EQ(mw.Run(limited, 3), 0u) << "a destroyed window runs no more frames";
  CScriptedWindow other(1920, 1080);
  CMainWindow mw2(other, pacer, {});
  ASSERT_FALSE(mw2.Create(Request(800, 600), false, messages));
  // A fresh window with a limit of 3 runs and draws exactly three frames.
  EXPECT_EQ(mw2.Run(limited, 3), 3u);
  EXPECT_EQ(limited.draws, 3);
}

TEST_F(MainWindowTest, SoftwareRendererNeedsTheExactSizeAndLocksIt) {
  CScriptedWindow small(1366, 768);
  CMainWindow mw(small, pacer, {});
  // The window itself fits by shrinking, but the software renderer refuses it.
  EXPECT_TRUE(mw.Create(Request(1920, 1080), true, messages));
  // A failed Create shows exactly one message, kResolutionMessage.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], kResolutionMessage);

  CScriptedWindow gpu(1366, 768);
  CMainWindow mw2(gpu, pacer, {});
  // Without the software flag the same request succeeds and the window shrinks to fit while
  // keeping 16:9. 768 * 16 / 9 = 1365.3, so the width becomes 1365.
  EXPECT_FALSE(mw2.Create(Request(1920, 1080), false, messages));
  EXPECT_EQ(gpu.GetClientWidth(), 1365);  // 1366 x 768 is not quite 16:9
  EXPECT_EQ(gpu.GetClientHeight(), 768);
  // No second message was shown.
  EXPECT_EQ(messages.shown.size(), 1u);

  CMainWindow& mw3 = Make();
  // A software renderer turns a resizable request into a fixed window.
  ASSERT_FALSE(mw3.Create(Request(800, 600, EWindowStyle::kResizable), true, messages));
  EXPECT_EQ(window.GetStyle(), EWindowStyle::kFixed);
}

TEST_F(MainWindowTest, AltEnterAndMaximiseSwitchToFullScreenAndRefit) {
  CMainWindow& mw = Make();
  ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
  EXPECT_FLOAT_EQ(renderer.fit.scale, 1.0f);
  // Enter without Alt does nothing.
  mw.OnKeyDown(kKeyEnter, false);
  EXPECT_FALSE(window.IsFullScreen());
  mw.OnKeyDown(kKeyEnter, true);
  EXPECT_TRUE(window.IsFullScreen());
  EXPECT_EQ(renderer.width, 1920);
  // 4:3 in 16:9: bars left and right, and the pointer follows the fit.
  EXPECT_FLOAT_EQ(renderer.fit.scale, 1.8f);
  // 1080 / 600 = 1.8 makes the game 1440 wide, and (1920 - 1440) / 2 = 240 is left on each side.
  EXPECT_FLOAT_EQ(renderer.fit.offsetX, 240.0f);
  EXPECT_EQ(renderer.fit.barCount, 2);
  // Alt+Enter again leaves full screen, and the renderer goes back to 800 wide.
  mw.OnKeyDown(kKeyEnter, true);
  EXPECT_FALSE(window.IsFullScreen());
  EXPECT_EQ(renderer.width, 800);
  // Maximising enters full screen, just as Alt+Enter does.
  mw.OnMaximized();
  EXPECT_TRUE(window.IsFullScreen());
  mw.OnMaximized();
  EXPECT_TRUE(window.IsFullScreen()) << "maximising in full screen does not leave it";
}

TEST_F(MainWindowTest, SoftwareRendererIgnoresFullScreen) {
  renderer.software = true;
  CMainWindow& mw = Make();
  ASSERT_FALSE(mw.Create(Request(800, 600), true, messages));
  // With software rendering neither Alt+Enter nor maximising changes the window, and the renderer
  // is never resized.
  mw.OnKeyDown(kKeyEnter, true);
  mw.OnMaximized();
  EXPECT_FALSE(window.IsFullScreen());
  EXPECT_EQ(renderer.resizes, 0);
}

TEST_F(MainWindowTest, FixedAspectRatioCorrectsADraggedSize) {
  CMainWindowSettings settings;
  settings.fixedAspectRatio = true;
  CMainWindow& mw = Make(settings);
  ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
  window.SetClientSize(1000, 600);  // the user drags the right edge
  window.setSizes.clear();
  // Only the width changed, so it is kept and the height follows: 1000 * 600 / 800 = 750, and the
  // scale becomes 1000 / 800 = 1.25.
  mw.OnClientResized(1000, 600);
  ASSERT_EQ(window.setSizes.size(), 1u);
  EXPECT_EQ(window.setSizes[0], (std::pair<int32_t, int32_t>{1000, 750}));
  EXPECT_FLOAT_EQ(renderer.fit.scale, 1.25f);
  // The corrected size reported back changes nothing more.
  mw.OnClientResized(1000, 750);
  EXPECT_EQ(window.setSizes.size(), 1u);
  // Then the bottom edge: the width follows.
  mw.OnClientResized(1000, 450);
  ASSERT_EQ(window.setSizes.size(), 2u);
  // This time the height changed, so the width follows: 450 * 800 / 600 = 600.
  EXPECT_EQ(window.setSizes[1], (std::pair<int32_t, int32_t>{600, 450}));
}

TEST_F(MainWindowTest, FreeResizingLetterboxesAndMovesThePointerFit) {
  CMainWindow& mw = Make();
  ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
  window.SetClientSize(1000, 600);
  // Without a fixed ratio the dragged size stands: the scale is min(1.25, 1) = 1 and the game sits
  // 100 in from the left.
  mw.OnClientResized(1000, 600);
  EXPECT_TRUE(window.setSizes.size() == 1u);  // only the test's own call
  EXPECT_FLOAT_EQ(renderer.fit.scale, 1.0f);
  EXPECT_FLOAT_EQ(renderer.fit.offsetX, 100.0f);
  // A pointer at client (100, 0) is the game's origin.
  class CPointerAt : public IInputSource {
   public:
    bool IsKeyDown(int32_t) override { return false; }
    CPoint GetClientPointer() override { return CPoint(500, 300); }
    int32_t GetClientWidth() override { return 1000; }
    int32_t GetClientHeight() override { return 600; }
    bool IsForeground() override { return true; }
    bool AreButtonsSwapped() override { return false; }
    void MovePointer(int32_t, int32_t) override {}
  } source;
  input.SetSource(&source);
  // Client (500, 300) minus the 100 offset gives game (400, 300).
  EXPECT_EQ(input.GetGamePointer().GetX(), 400);
  EXPECT_EQ(input.GetGamePointer().GetY(), 300);
  // The source is a local object, so the input, which lives on in the fixture, is detached from it
  // before it goes out of scope.
  input.SetSource(nullptr);
}

TEST_F(MainWindowTest, WheelNotchesReachTheInput) {
  CMainWindow& mw = Make();
  ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
  // A delta of 60 leaves wheel-up released, a full 120 gives it a down edge, and -120 does the
  // same for wheel-down.
  mw.OnWheel(60);
  EXPECT_EQ(input.GetState(kKeyWheelUp), kKeyUp);
  mw.OnWheel(120);
  EXPECT_EQ(input.GetState(kKeyWheelUp), kKeyDownEdge);
  mw.OnWheel(-120);
  EXPECT_EQ(input.GetState(kKeyWheelDown), kKeyDownEdge);
}

TEST_F(MainWindowTest, ScreenSaverEndsOnAnyInput) {
  CMainWindowSettings settings;
  settings.screenSaver = true;
  using Event = std::function<void(CMainWindow&)>;
  const std::pair<const char*, Event> endings[] = {
      {"key", [](CMainWindow& w) { w.OnKeyDown(65, false); }},
      {"click", [](CMainWindow& w) { w.OnMouseButtonDown(1); }},
      {"wheel", [](CMainWindow& w) { w.OnWheel(120); }},
      {"pointer moved", [](CMainWindow& w) {
         w.OnMouseMove(10, 10);
         w.OnMouseMove(10, 10);
         EXPECT_FALSE(w.IsDestroyPosted()) << "the first position is only remembered";
         w.OnMouseMove(11, 10);
       }},
  };
  // Each ending runs on its own fresh window, because the first input already posts the destroy.
  for (const auto& [name, event] : endings) {
    SCOPED_TRACE(name);
    CScriptedWindow w(1920, 1080);
    CMainWindow mw(w, pacer, settings);
    ASSERT_FALSE(mw.Create(Request(800, 600), false, messages));
    event(mw);
    EXPECT_TRUE(mw.IsDestroyPosted());
  }
}

TEST_F(MainWindowTest, DesktopSizedWindowTakesItsSizeAsTheLogicalScreen) {
  CMainWindowSettings settings;
  settings.logicalWidth = 0;
  settings.logicalHeight = 0;
  CMainWindow& mw = Make(settings);
  // A 0 x 0 request with a logical size of 0 takes the window's 1920 x 1080 as the logical screen,
  // and even with the software flag no resolution message is shown.
  ASSERT_FALSE(mw.Create(Request(0, 0), true, messages));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(mw.LogicalWidth(), 1920);
  EXPECT_EQ(mw.LogicalHeight(), 1080);
}

TEST(WindowStyleTest, FramelessWinsOverResizable) {
  const struct {
    bool frameless, resizable;
    EWindowStyle style, locked;
  } cases[] = {
      {false, false, EWindowStyle::kFixed, EWindowStyle::kFixed},
      {false, true, EWindowStyle::kResizable, EWindowStyle::kFixed},
      {true, false, EWindowStyle::kPopup, EWindowStyle::kPopup},
      {true, true, EWindowStyle::kPopup, EWindowStyle::kPopup},
  };
  // Frameless always gives a popup, which stays a popup when locked; locking only turns resizable
  // into fixed.
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseWindowStyle(c.frameless, c.resizable), c.style);
    EXPECT_EQ(LockWindowSize(c.style), c.locked);
  }
}

}  // namespace
}  // namespace corvane

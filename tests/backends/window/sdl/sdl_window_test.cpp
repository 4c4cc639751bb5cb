// The SDL main window on a real X server. Each test starts its own Xvfb with
// a known screen size, so the results do not depend on the display the tests
// run under; without Xvfb (or SDL) the tests skip themselves.
#include <gtest/gtest.h>

#ifdef CORVANE_HAVE_SDL_BACKEND

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "backends/window/sdl/sdl_event_injection.h"
#include "backends/window/sdl/sdl_keymap.h"
#include "backends/window/sdl/sdl_platform.h"
#include "app/main_window.h"
#include "input/input.h"
#include "support/xvfb_server.h"

extern char** environ;

namespace corvane {
namespace {

using testing::CXvfbServer;

// Frame client that counts updates and destroy calls. It never ends or skips, so Run stops only at
// its frame limit or on a close.
class CFrames : public IFrameClient {
 public:
  void UpdateFrame(uint64_t) override { ++updates; }
  void DrawFrame() override {}
  bool HasEnded() override { return false; }
  bool IsSkipping() override { return false; }
  void OnDestroy(bool) override { ++destroys; }
  int updates = 0;
  int destroys = 0;
};

class CNoMessages : public IMessageBox {
 public:
  // Records each message text instead of showing a box, so tests can assert which messages were
  // raised.
  void Show(const std::string&, const std::string& text, EMessageBoxKind, IWindow*) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class SdlWindowTest : public ::testing::Test {
 protected:
  // Starts a server with the screen size and opens SDL on it.
  void Open(int width, int height) {
    // A fresh Xvfb is started on each call. DISPLAY and SDL_VIDEODRIVER are set before the
    // platform opens, so SDL connects to that server.
    server = std::make_unique<CXvfbServer>(width, height);
    if (server->Display().empty()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server->Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    CPlatformRegistry registry;
    RegisterSdlPlatform(registry);
    platform = registry.Create(kSdlPlatformName);
    std::string error;
    if (platform->Open(error)) GTEST_SKIP() << "SDL cannot open the display: " << error;
    window = platform->CreateMainWindow();
  }
  // The window and platform are released before the server, so SDL lets go of the X connection
  // while the server still runs.
  void TearDown() override {
    window.reset();
    platform.reset();
    server.reset();
  }
  // Lets the X server and SDL exchange their events.
  void Settle(CMainWindow* mainWindow = nullptr) {
    // Sink for events pumped when no main window is given; every event is dropped.
    struct CIgnore : IWindowEvents {
      void OnCloseRequest() override {}
      void OnClientResized(int32_t, int32_t) override {}
      void OnMaximized() override {}
      void OnKeyDown(int32_t, bool) override {}
      void OnMouseButtonDown(int32_t) override {}
      void OnMouseMove(int32_t, int32_t) override {}
      void OnWheel(int32_t) override {}
    } ignore;
    // Ten rounds with a 10 ms sleep each, about 100 ms, give the X server and SDL time to settle.
    for (int i = 0; i < 10; ++i) {
      if (mainWindow)
        window->PumpEvents(*mainWindow);
      else
        window->PumpEvents(ignore);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  CWindowRequest Request(int32_t width, int32_t height, EWindowStyle style = EWindowStyle::kFixed) {
    CWindowRequest request;
    request.clientWidth = width;
    request.clientHeight = height;
    request.style = style;
    request.title = "Corvane window test";
    return request;
  }

  std::unique_ptr<CXvfbServer> server;
  std::unique_ptr<IPlatform> platform;
  std::unique_ptr<IWindow> window;
  CFixedStepClock clock{1};
  CFixedStepPacer pacer{clock};
  CNoMessages messages;
};

TEST_F(SdlWindowTest, ClientSizeFromTheRequestCentredOnTheDesktop) {
  Open(1024, 768);
  ASSERT_FALSE(window->Create(Request(640, 480)));
  Settle();
  EXPECT_EQ(window->GetDesktopWidth(), 1024);
  EXPECT_EQ(window->GetDesktopHeight(), 768);
  // The window is centred: (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
  EXPECT_EQ(ReadNativePlacement(*window), (CWindowPlacement{192, 144, 640, 480}));
  EXPECT_EQ(window->GetClientWidth(), 640);
  EXPECT_FLOAT_EQ(window->GetAspectRatio(), 640.0f / 480.0f);
}

TEST_F(SdlWindowTest, TooLargeWindowIsRetriedAtTheLargestFittingSize) {
  Open(1024, 768);
  ASSERT_FALSE(window->Create(Request(1920, 1080)));
  Settle();
  // 1920 x 1080 does not fit on 1024 x 768, so the 16:9 shape is kept at full desktop width. That
  // gives 1024 * 1080 / 1920 = 576 rows, centred at (768 - 576) / 2 = 96.
  EXPECT_EQ(ReadNativePlacement(*window), (CWindowPlacement{0, 96, 1024, 576}));

  // With the software renderer that size is refused with the resolution message.
  CMainWindow mainWindow(*window, pacer, {});
  // The true argument selects the software renderer. Create then returns true for failure and
  // raises exactly one message.
  EXPECT_TRUE(mainWindow.Create(Request(1920, 1080), true, messages));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], kResolutionMessage);
}

TEST_F(SdlWindowTest, AltEnterTogglesFullScreenAndBack) {
  Open(1024, 768);
  CMainWindow mainWindow(*window, pacer, {});
  ASSERT_FALSE(mainWindow.Create(Request(640, 480, EWindowStyle::kResizable), false, messages));
  Settle(&mainWindow);
  CFrames frames;
  // The second argument holds Alt, making this Alt+Enter. The two-frame Run is what processes the
  // key.
  ASSERT_FALSE(InjectKeyDown(*window, kKeyEnter, true));
  mainWindow.Run(frames, 2);
  Settle(&mainWindow);
  EXPECT_TRUE(window->IsFullScreen());
  EXPECT_EQ(window->GetX(), 0);
  CWindowPlacement full = ReadNativePlacement(*window);
  EXPECT_EQ(full.clientWidth, 1024);
  EXPECT_EQ(full.clientHeight, 768);
  // The 800 x 600 logical screen fills the 4:3 desktop.
  EXPECT_FLOAT_EQ(mainWindow.ScreenFit().scale, 1.28f);
  EXPECT_EQ(mainWindow.ScreenFit().barCount, 0);

  ASSERT_FALSE(InjectKeyDown(*window, kKeyEnter, true));
  window->PumpEvents(mainWindow);
  Settle(&mainWindow);
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_EQ(ReadNativePlacement(*window), (CWindowPlacement{192, 144, 640, 480}));
  // Back in the 640 x 480 window: 640 / 800 = 0.8.
  EXPECT_FLOAT_EQ(mainWindow.ScreenFit().scale, 0.8f);
}

TEST_F(SdlWindowTest, MaximisingGoesFullScreen) {
  Open(1024, 768);
  CMainWindow mainWindow(*window, pacer, {});
  ASSERT_FALSE(mainWindow.Create(Request(640, 480, EWindowStyle::kResizable), false, messages));
  ASSERT_FALSE(InjectMaximized(*window));
  Settle(&mainWindow);
  EXPECT_TRUE(window->IsFullScreen());
}

TEST_F(SdlWindowTest, CloseRunsTheDestroyPathOnce) {
  Open(800, 600);
  CMainWindow mainWindow(*window, pacer, {});
  ASSERT_FALSE(mainWindow.Create(Request(640, 480), false, messages));
  CFrames frames;
  // The run ends after three frames and calls OnDestroy exactly once.
  mainWindow.Run(frames, 3);
  EXPECT_EQ(frames.destroys, 1);
  CMainWindow second(*window, pacer, {});
  CFrames more;
  ASSERT_FALSE(InjectCloseRequest(*window));
  // A second main window on the same native window sees the injected close first. Run returns 0,
  // destroys once and never updates.
  EXPECT_EQ(second.Run(more), 0u);
  EXPECT_EQ(more.destroys, 1);
  EXPECT_EQ(more.updates, 0);
}

TEST_F(SdlWindowTest, WheelAndAltF4ArriveAsWindowEvents) {
  Open(800, 600);
  CMainWindow mainWindow(*window, pacer, {});
  ASSERT_FALSE(mainWindow.Create(Request(640, 480), false, messages));
  CInput input;
  mainWindow.SetInput(&input);
  ASSERT_FALSE(InjectWheel(*window, -1));
  window->PumpEvents(mainWindow);
  // A wheel step of -1 reads as the wheel-down key at its down edge.
  EXPECT_EQ(input.GetState(kKeyWheelDown), kKeyDownEdge);
  // Key code 115 with Alt held. Run then returns 0 and takes the destroy path once.
  ASSERT_FALSE(InjectKeyDown(*window, 115, true));
  CFrames frames;
  EXPECT_EQ(mainWindow.Run(frames), 0u);
  EXPECT_EQ(frames.destroys, 1);
}

TEST(SdlKeymapTest, OneTableBothWays) {
  // Keys the engine binds by default, and the generic modifiers with their sides.
  for (int32_t key : {8, 13, 27, 32, 38, 40, 65, 90, 48, 57, 112, 116, 123}) {
    // Round trip: the first scancode for each virtual key must map back to that key.
    std::vector<int32_t> scancodes = ScancodesForVirtualKey(key);
    ASSERT_FALSE(scancodes.empty()) << key;
    EXPECT_EQ(VirtualKeyFromScancode(scancodes.front()), key) << key;
  }
  EXPECT_EQ(ScancodesForVirtualKey(13).size(), 2u);  // Return and keypad Enter
  for (int32_t generic : {16, 17, 18}) {
    std::vector<int32_t> both = ScancodesForVirtualKey(generic);
    ASSERT_EQ(both.size(), 2u) << generic;
    for (int32_t scancode : both) EXPECT_EQ(VirtualKeyFromScancode(scancode), generic);
    // Each side also reads as its own code (160-165).
    EXPECT_EQ(ScancodesForVirtualKey(160 + 2 * (generic - 16)), std::vector<int32_t>{both[0]});
  }
  EXPECT_TRUE(ScancodesForVirtualKey(kKeyWheelUp).empty());
  // The keymap returns 0 for scancode 0, so it has no virtual key.
  EXPECT_EQ(VirtualKeyFromScancode(0), 0);
}

}  // namespace
}  // namespace corvane

#endif  // CORVANE_HAVE_SDL_BACKEND

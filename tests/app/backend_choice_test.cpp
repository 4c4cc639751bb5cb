// The window driver and the renderer by name: command line x system.ini ->
// the platform, the renderers tried, and the line on standard error. The
// runner calls these same functions; tests/games/games_test.cpp runs the
// program itself with -renderer.
#include "app/backend_choice.h"

#include <gtest/gtest.h>

#include "app/platform.h"
#include "render/recording_gpu_device.h"
#include "render/renderer_setup.h"
#include "backends/window/headless/headless_platform.h"

namespace corvane {
namespace {

using Names = std::vector<std::string>;

class CFakePlatform : public IPlatform {
 public:
  bool Open(std::string&) override { return false; }
  std::unique_ptr<IWindow> CreateMainWindow() override { return nullptr; }
  std::unique_ptr<IMessageBox> CreateMessageBox() override { return nullptr; }
  std::unique_ptr<IInputSource> CreateInputSource(IWindow&) override { return nullptr; }
  std::unique_ptr<IFramePresenter> CreateSoftwarePresenter(IWindow&) override { return nullptr; }
  std::unique_ptr<IGpuDevice> CreateGpuDevice(IWindow&) override { return nullptr; }
};

// The platforms a build without SDL has.
CPlatformRegistry HeadlessOnly() {
  CPlatformRegistry platforms;
  RegisterHeadlessPlatform(platforms);
  return platforms;
}

CPlatformRegistry WithSdl() {
  CPlatformRegistry platforms = HeadlessOnly();
  platforms.Register(kDefaultPlatformName, [] { return std::make_unique<CFakePlatform>(); });
  return platforms;
}

TEST(WindowChoice, CommandLineThenAliasThenIniThenDefault) {
  struct Case {
    std::vector<std::string> args;
    const char* ini;
    const char* window;
    bool fixedClock;
    const char* note;  // what the line on standard error holds; "" for no line
  } cases[] = {
      {{}, "", "sdl", false, ""},
      {{"-headless"}, "", "headless", true, ""},
      {{"-window", "headless"}, "", "headless", true, ""},
      {{"-window", "HEADLESS"}, "", "headless", true, ""},
      {{"-window", "sdl"}, "headless", "sdl", false, ""},
      {{}, "headless", "headless", true, ""},
      {{}, " Sdl ", "sdl", false, ""},
      {{"-headless"}, "sdl", "headless", true, ""},
      // A name wins over the alias; -headless still fixes the clock.
      {{"-window", "sdl", "-headless"}, "", "sdl", true, ""},
      {{"-window", "nosuch"}, "", "sdl", false, "no window driver named \"nosuch\" (known: headless, sdl); using sdl"},
      {{"-window"}, "headless", "sdl", false, "no window driver named \"\""},
      {{}, "x11", "sdl", false, "no window driver named \"x11\""},
      {{"-window", "nosuch", "-headless"}, "", "sdl", true, "using sdl"},
  };
  const CPlatformRegistry platforms = WithSdl();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " WINDOW=" + c.ini);
    CWindowChoice choice = ChooseWindow(ParseArguments(c.args), c.ini, platforms);
    EXPECT_EQ(choice.name, c.window);
    EXPECT_EQ(choice.fixedClock, c.fixedClock);
    if (*c.note) {
      EXPECT_EQ(choice.note.rfind("corvane: ", 0), 0u) << choice.note;
      EXPECT_NE(choice.note.find(c.note), std::string::npos) << choice.note;
      EXPECT_EQ(choice.note.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(choice.note, "");
    }
  }
}

// Without SDL (the tests' RunGame, a build without it) the default is the
// headless window, on the real clock unless headless was asked for.
TEST(WindowChoice, HeadlessIsTheDefaultWithoutSdl) {
  const CPlatformRegistry platforms = HeadlessOnly();
  CWindowChoice plain = ChooseWindow({}, "", platforms);
  EXPECT_EQ(plain.name, "headless");
  EXPECT_FALSE(plain.fixedClock);
  CWindowChoice sdl = ChooseWindow(ParseArguments({"-window", "sdl"}), "", platforms);
  EXPECT_EQ(sdl.name, "headless");
  EXPECT_FALSE(sdl.fixedClock);
  EXPECT_NE(sdl.note.find("no window driver named \"sdl\" (known: headless); using headless"), std::string::npos)
      << sdl.note;
}

TEST(RendererChoice, CommandLineThenAliasThenIniThenDefault) {
  struct Case {
    std::vector<std::string> args;
    const char* ini;
    bool iniForceSoftware;
    bool windowed;
    const char* requested;  // "" with asked false: no choice
    bool asked;
    Names order;
  } cases[] = {
      {{}, "", false, true, "", false, {"gl", "software"}},
      {{"-renderer", "gl"}, "", false, true, "gl", true, {"gl", "software"}},
      {{"-renderer", "software"}, "", false, true, "software", true, {"software"}},
      {{"-renderer", "null"}, "", false, true, "null", true, {"null", "software"}},
      {{"-renderer", "Null"}, "", false, true, "null", true, {"null", "software"}},
      {{"-renderer", "nosuch"}, "", false, true, "nosuch", true, {"software"}},
      {{"-renderer"}, "", false, true, "", true, {"software"}},
      {{"-fsr"}, "", false, true, "software", true, {"software"}},
      {{}, "null", false, true, "null", true, {"null", "software"}},
      {{}, "GL", false, true, "gl", true, {"gl", "software"}},
      {{}, "", true, true, "software", true, {"software"}},
      // The command line wins over system.ini; a name wins over its alias.
      {{"-renderer", "gl"}, "software", true, true, "gl", true, {"gl", "software"}},
      {{"-renderer", "null"}, "", false, true, "null", true, {"null", "software"}},
      {{"-renderer", "gl", "-fsr"}, "", false, true, "gl", true, {"gl", "software"}},
      {{"-fsr"}, "gl", false, true, "software", true, {"software"}},
      {{}, "gl", true, true, "gl", true, {"gl", "software"}},
      // Headless runs draw with software unless the command line asks.
      {{}, "gl", true, false, "", false, {"gl", "software"}},
      {{}, "null", false, false, "", false, {"gl", "software"}},
      {{"-renderer", "null"}, "gl", false, false, "null", true, {"null", "software"}},
      {{"-fsr"}, "", false, false, "software", true, {"software"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " RENDERER=" + c.ini + " FORCE_SOFTWARE_RENDER=" +
                 (c.iniForceSoftware ? "1" : "0") + (c.windowed ? " windowed" : " headless"));
    CRendererChoice choice = ChooseRenderer(ParseArguments(c.args), c.ini, c.iniForceSoftware, c.windowed);
    EXPECT_EQ(choice.asked, c.asked);
    EXPECT_EQ(choice.requested, c.requested);
    EXPECT_EQ(choice.order, c.order);
  }
}

// The renderers registered in the chosen order, started the way the engine
// starts them (a recording device stands in for the window's GPU device),
// and the line the runner prints for the outcome.
TEST(RendererChoice, FallbackLineNamesTheRendererAndSaysItFellBack) {
  struct Case {
    std::vector<std::string> args;
    bool gpuDevice;       // whether the window offers one
    const char* active;   // the renderer drawing
    const char* note;     // "" for no line
  } cases[] = {
      {{}, false, "software", ""},
      {{}, true, "gl", ""},
      {{"-renderer", "software"}, true, "software", ""},
      {{"-renderer", "null"}, false, "null", ""},
      {{"-renderer", "gl"}, true, "gl", ""},
      {{"-renderer", "gl"}, false, "software", "corvane: the renderer gl cannot start; fell back to software"},
      {{"-renderer", "nosuch"}, true, "software",
       "corvane: no renderer named \"nosuch\" (known: gl, software, null); fell back to software"},
      {{"-renderer"}, false, "software",
       "corvane: no renderer named \"\" (known: gl, software, null); fell back to software"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.gpuDevice ? " with a GPU device" : " without one"));
    CRendererChoice choice = ChooseRenderer(ParseArguments(c.args), "", false, true);
    CGraphicRenderer registry;
    CRendererParts parts;
    if (c.gpuDevice)
      parts.gpuDevice = [] { return std::make_unique<CRecordingGpuDevice>(std::make_shared<CGpuDeviceRecord>()); };
    RegisterRenderers(registry, choice.order, parts);
    ASSERT_FALSE(registry.Init(64, 48));
    EXPECT_EQ(registry.GetActiveName(), c.active);
    EXPECT_EQ(RendererNote(choice, registry.GetActiveName()), c.note);
  }
  // Nothing started: the start-up error speaks, not this line.
  CRendererChoice gl = ChooseRenderer(ParseArguments({"-renderer", "gl"}), "", false, true);
  EXPECT_EQ(RendererNote(gl, ""), "");
}

}  // namespace
}  // namespace corvane

// Text input in a real SDL window under a private Xvfb: SDL_TEXTINPUT and
// key events reach a text field through the main window and the input
// object, SDL's text input is on only while the field is there, and the
// real program keeps drawing its frames while a dialog waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/main_window.h"
#include "app/platform.h"
#include "backends/window/sdl/sdl_event_injection.h"
#include "backends/window/sdl/sdl_platform.h"
#include "base/file.h"
#include "engine/widget_host.h"
#include "graphics/png.h"
#include "render/null_renderer.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"
#include "support/test_program.h"
#include "support/xvfb_server.h"

namespace corvane {
namespace {

using testing::CTempFolder;
using testing::CXvfbServer;

class CNoMessageBox : public IMessageBox {
 public:
  void Show(const std::string&, const std::string&, EMessageBoxKind, IWindow*) override {}
};

TEST(SdlTextInputTest, TheFieldReceivesTextFromTheWindow) {
  CXvfbServer server(800, 600);
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  CPlatformRegistry registry;
  RegisterSdlPlatform(registry);
  std::unique_ptr<IPlatform> platform = registry.Create(kSdlPlatformName);
  std::string error;
  if (platform->Open(error)) GTEST_SKIP() << "SDL cannot open the display: " << error;
  std::unique_ptr<IWindow> window = platform->CreateMainWindow();
  CFixedStepClock clock{1};
  CFixedStepPacer pacer{clock};
  CNoMessageBox messages;
  CMainWindow mainWindow(*window, pacer, {});
  CWindowRequest request;
  request.clientWidth = 640;
  request.clientHeight = 480;
  ASSERT_FALSE(mainWindow.Create(request, false, messages));
  std::unique_ptr<IInputSource> source = platform->CreateInputSource(*window);
  CInput input(source.get());
  mainWindow.SetInput(&input);
  EXPECT_FALSE(IsSdlTextInputActive());

  auto renderer = std::make_shared<CRecordingRenderer>();
  CGraphicsSetup setup;
  setup.renderers = std::make_shared<CGraphicRenderer>();
  setup.renderers->Register("recording", renderer, std::make_shared<CLayerFactory>(renderer, nullptr),
                            std::make_shared<CSurfaceFactory>());
  setup.clientWidth = 640;
  setup.clientHeight = 480;
  setup.gameWidth = 640;
  setup.gameHeight = 480;
  CGraphicsCore graphics;
  auto files = std::make_shared<CFileFactory>();
  ASSERT_FALSE(graphics.Init(setup, files));
  {
    CWidgetHost host(input, graphics);
    host.TextFieldRect() = CRect(20, 20, 300, 30, true);
    host.TextField() = std::make_shared<CTextField>(
        CWidgetKit(graphics.SharedLayerFactory(), graphics.SharedSurfaceFactory(), graphics.SharedLoaders(), files,
                   kCharsetUtf8),
        input, [] { return uint64_t{1}; });
    ASSERT_FALSE(host.PlaceTextField());
    EXPECT_TRUE(IsSdlTextInputActive());

    ASSERT_FALSE(InjectTextInput(*window, "ab"));
    ASSERT_FALSE(InjectTextInput(*window, "\xE3\x81\x82"));  // あ
    ASSERT_FALSE(InjectKeyDown(*window, kKeyLeftArrow, false));
    ASSERT_FALSE(InjectTextInput(*window, "c"));
    window->PumpEvents(mainWindow);
    host.Pump(100, nullptr);
    EXPECT_EQ(host.TextField()->GetText(), "abc\xE3\x81\x82");
    host.Cancel();
    EXPECT_FALSE(IsSdlTextInputActive());
  }
  window.reset();
  platform.reset();
}

// A dialog in a real window is drawn by the engine, not a modal system box:
// the frame loop runs on, so a run of a fixed number of frames ends and
// takes its screenshots while the dialog waits, with either renderer.
TEST(SdlTextInputTest, TheWindowKeepsDrawingWhileADialogWaits) {
  CXvfbServer server(1024, 768);
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  CTempFolder folder;
  folder.Write("game/system.ini", "[WINDOWS]\nWIDTH=640\nHEIGHT=480\nCHARSET=UTF-8\n");
  folder.Write("game/main.iet", "[dialog title=T message=Quit? varname=ans]\n[var name=done data=1]\n[stop]\n");
  for (const char* renderer : {"software", "gl"}) {
    SCOPED_TRACE(renderer);
    std::filesystem::remove(folder / "early.png");
    std::filesystem::remove(folder / "late.png");
    const int status = testing::WaitForProgramWithin(
        testing::StartProgram({CORVANE_BINARY, "-window", "sdl", "-renderer", renderer, "-game", folder / "game",
                               "-savedir", folder / "save", "-frames", "90", "-shot",
                               "20:" + (folder / "early.png") + ",80:" + (folder / "late.png"), "-dumpvars",
                               folder / "vars.txt"},
                              {{"DISPLAY", server.Display()}, {"SDL_VIDEODRIVER", "x11"}}),
        60000);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(folder.Read("vars.txt").find("done="), std::string::npos);
    for (const char* shot : {"early.png", "late.png"}) {
      CSurface picture;
      CFile file;
      ASSERT_FALSE(file.Open(folder / shot) || CPng().Load(picture, file)) << shot;
      // Client 240 x 80 at (200, 200): OK at (210, 240), 100 x 30, grey.
      EXPECT_EQ(static_cast<uint32_t>(picture.GetPixel(CPoint(230, 245))) & 0xFFFFFFu, 0xE1E1E1u) << shot;
    }
  }
}

}  // namespace
}  // namespace corvane

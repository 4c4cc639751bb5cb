// The software renderer's frames reach an SDL window: the back buffer's
// rows land in the window surface unchanged, alpha or not.
#ifdef CORVANE_HAVE_SDL_BACKEND
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "backends/window/sdl/sdl_platform.h"
#include "render/software_surface.h"
#include "support/scoped_environment.h"

namespace corvane {
namespace {

// Fixture that runs SDL on its offscreen video driver, so no display server is needed. Each test
// gets an opened platform and a 32 x 16 window, and is skipped when either step fails.
class SdlPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver variable is set before the platform opens. It is kept in an optional so that
    // TearDown can end its scope last, after the window and platform are gone.
    driver.emplace("SDL_VIDEODRIVER", "offscreen");
    CPlatformRegistry registry;
    RegisterSdlPlatform(registry);
    platform = registry.Create(kSdlPlatformName);
    std::string error;
    // Open returns true on failure and puts the reason in error, so a missing driver skips the
    // test instead of failing it.
    if (platform->Open(error)) GTEST_SKIP() << "no SDL offscreen video: " << error;
    window = platform->CreateMainWindow();
    CWindowRequest request;
    request.clientWidth = 32;
    request.clientHeight = 16;
    if (window->Create(request)) GTEST_SKIP() << "no window";
  }
  // The order matters: the window goes before the platform that made it, and both go before the
  // driver variable is dropped.
  void TearDown() override {
    window.reset();
    platform.reset();
    driver.reset();
  }

  std::unique_ptr<IPlatform> platform;
  std::unique_ptr<IWindow> window;
  std::optional<testing::CScopedEnvironment> driver;
};

TEST_F(SdlPresentTest, BackBufferRowsReachTheWindowSurface) {
  auto presenter = platform->CreateSoftwarePresenter(*window);
  ASSERT_NE(presenter, nullptr);
  CSurface frame;
  // Init returns false on success. The frame matches the window's 32 x 16 client size, so each
  // frame row lands on one screen row.
  ASSERT_FALSE(frame.Init(32, 16, kPixelFormatArgb, 0));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      // Pixels are 4 bytes each. The largest values are 31 * 8 = 248 and 15 * 16 = 240, so every
      // channel fits in a byte.
      uint8_t* p = frame.GetLine(y) + x * 4;
      p[0] = static_cast<uint8_t>(x * 8);   // blue
      p[1] = static_cast<uint8_t>(y * 16);  // green
      p[2] = 0x5A;                          // red
      // Alpha runs from 0 to 31 across the row, so the colours compare equal only if the presenter
      // copies them without blending.
      p[3] = static_cast<uint8_t>(x);       // alpha is no transparency on screen
    }
  presenter->Present(frame);

  // The window surface is read back right after Present, through the native SDL window handle.
  SDL_Surface* screen = SDL_GetWindowSurface(static_cast<SDL_Window*>(window->NativeHandle()));
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->format->BytesPerPixel, 4);
  // Two corners, an interior point and the far corner. At (5, 9) the expected colour is red 0x5A,
  // green 144 and blue 40.
  const struct { int x, y; } points[] = {{0, 0}, {31, 0}, {5, 9}, {31, 15}};
  for (auto point : points) {
    Uint32 value = 0;
    // Rows are addressed through pitch because the window surface's rows may be wider than 32 * 4
    // bytes.
    std::memcpy(&value, static_cast<uint8_t*>(screen->pixels) + point.y * screen->pitch + point.x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    // SDL_GetRGB decodes the pixel with the surface's own format, so the check holds for any
    // 32-bit channel order.
    SDL_GetRGB(value, screen->format, &r, &g, &b);
    EXPECT_EQ(r, 0x5A) << point.x << "," << point.y;
    EXPECT_EQ(g, point.y * 16) << point.x << "," << point.y;
    EXPECT_EQ(b, point.x * 8) << point.x << "," << point.y;
  }
}

TEST_F(SdlPresentTest, EightBitSurfacesAreNotPresented) {
  auto presenter = platform->CreateSoftwarePresenter(*window);
  ASSERT_NE(presenter, nullptr);
  CSurface mask;
  ASSERT_FALSE(mask.Init(32, 16, kPixelFormat8, 0));
  // The only check is that Present returns; the window surface is not read back.
  presenter->Present(mask);  // nothing to show, nothing read past the rows
}

}  // namespace
}  // namespace corvane
#endif

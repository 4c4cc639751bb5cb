// The backends every build registers, and the headless one found by name.
#include "backends/standard_backends.h"

#include <gtest/gtest.h>

#include "backends/window/headless/headless_window.h"

namespace corvane {
namespace {

TEST(StandardBackends, RegisterTheHeadlessPlatform) {
  CPlatformRegistry registry;
  RegisterStandardBackends(registry);
  ASSERT_TRUE(registry.Has(kHeadlessPlatformName));
#ifdef CORVANE_HAVE_SDL_BACKEND
  EXPECT_TRUE(registry.Has(kDefaultPlatformName));
#endif

  // An unknown name ends on the headless platform, whose window is the
  // headless one and which has no input, presenter or GPU of its own.
  std::unique_ptr<IPlatform> platform = OpenPlatform(registry, "no-such-backend");
  ASSERT_NE(platform, nullptr);
  std::unique_ptr<IWindow> window = platform->CreateMainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->BackendName(), kHeadlessPlatformName);
  EXPECT_NE(dynamic_cast<CHeadlessWindow*>(window.get()), nullptr);
  CWindowRequest request;
  request.clientWidth = 640;
  request.clientHeight = 480;
  ASSERT_FALSE(window->Create(request));
  EXPECT_EQ(window->GetClientWidth(), 640);
  EXPECT_NE(platform->CreateMessageBox(), nullptr);
  EXPECT_EQ(platform->CreateInputSource(*window), nullptr);
  EXPECT_EQ(platform->CreateSoftwarePresenter(*window), nullptr);
  EXPECT_EQ(platform->CreateGpuDevice(*window), nullptr);
}

}  // namespace
}  // namespace corvane

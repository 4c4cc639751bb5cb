/*
 * Builds the headless platform's parts: a window that only records requests, and message boxes on
 * standard error.
 */
#include "backends/window/headless/headless_platform.h"

#include "backends/window/headless/headless_window.h"

namespace corvane {

std::unique_ptr<IWindow> CHeadlessPlatform::CreateMainWindow() { return std::make_unique<CHeadlessWindow>(); }

std::unique_ptr<IMessageBox> CHeadlessPlatform::CreateMessageBox() {
  return std::make_unique<CStandardErrorMessageBox>();
}

void RegisterHeadlessPlatform(CPlatformRegistry& registry) {
  // Makes a new platform on each call of the factory.
  registry.Register(kHeadlessPlatformName, [] { return std::make_unique<CHeadlessPlatform>(); });
}

}  // namespace corvane

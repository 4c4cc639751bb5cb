#pragma once
// The platform of runs without a display: a window that only remembers what
// it was asked, message boxes on standard error, no input and no GPU.
#include <memory>
#include <string>

#include "app/platform.h"

namespace corvane {

class CHeadlessPlatform : public IPlatform {
 public:
  bool Open(std::string& error) override { return false; }
  std::unique_ptr<IWindow> CreateMainWindow() override;
  std::unique_ptr<IMessageBox> CreateMessageBox() override;
  // Headless runs read their input from a script instead.
  std::unique_ptr<IInputSource> CreateInputSource(IWindow& window) override { return nullptr; }
  // Frames stay in the back buffer, for captures and -shot.
  std::unique_ptr<IFramePresenter> CreateSoftwarePresenter(IWindow& window) override { return nullptr; }
  std::unique_ptr<IGpuDevice> CreateGpuDevice(IWindow& window) override { return nullptr; }
};

// Adds the "headless" platform to the registry.
void RegisterHeadlessPlatform(CPlatformRegistry& registry);

}  // namespace corvane

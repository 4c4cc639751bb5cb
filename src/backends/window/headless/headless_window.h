#pragma once
// The window of runs without a display: it remembers what a real window
// would be asked, has no frame and no events, and never fails to fit unless
// given a desktop to fit.
#include <string>

#include "app/platform.h"
#include "app/window.h"

namespace corvane {

class CHeadlessWindow : public IWindow {
 public:
  // Large enough for any game, so that a headless run draws at the size asked for.
  static constexpr int32_t kDefaultDesktopSide = 16384;

  explicit CHeadlessWindow(int32_t desktopWidth = kDefaultDesktopSide,
                           int32_t desktopHeight = kDefaultDesktopSide)
      : desktopWidth(desktopWidth), desktopHeight(desktopHeight) {}

  bool Create(const CWindowRequest& request) override;
  void Destroy() override { created = false; }
  int32_t GetX() const override { return fullScreen ? 0 : x; }
  int32_t GetY() const override { return fullScreen ? 0 : y; }
  int32_t GetClientWidth() const override { return fullScreen ? desktopWidth : clientWidth; }
  int32_t GetClientHeight() const override { return fullScreen ? desktopHeight : clientHeight; }
  float GetAspectRatio() const override { return aspectRatio; }
  int32_t GetDesktopWidth() const override { return desktopWidth; }
  int32_t GetDesktopHeight() const override { return desktopHeight; }
  CFrameExtents GetFrameExtents() const override { return {}; }
  EWindowStyle GetStyle() const override { return style; }
  void SetStyle(EWindowStyle value) override { style = value; }
  void SetClientSize(int32_t width, int32_t height) override;
  void SetFullScreen(bool value) override { fullScreen = value; }
  bool IsFullScreen() const override { return fullScreen; }
  void SetTitle(const std::string& utf8Title) override { title = utf8Title; }
  void PumpEvents(IWindowEvents& events) override {}
  void* NativeHandle() const override { return nullptr; }
  const char* BackendName() const override { return kHeadlessPlatformName; }

  bool IsCreated() const { return created; }
  const std::string& Title() const { return title; }

 private:
  int32_t desktopWidth;
  int32_t desktopHeight;
  bool created = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  float aspectRatio = 1.0f;
  EWindowStyle style = EWindowStyle::kFixed;
  bool fullScreen = false;
  std::string title;
};

}  // namespace corvane

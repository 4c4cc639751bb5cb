#pragma once
// The main window on SDL2. SDL never refuses a window larger than the
// desktop, so the fit is our own: the window is created hidden, its frame is
// measured, and it is placed (or shrunk to fit) before it is shown.
#include <SDL.h>

#include <memory>
#include <string>

#include "app/window.h"

namespace corvane {

struct CSdlWindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using SdlWindowHandle = std::unique_ptr<SDL_Window, CSdlWindowDeleter>;

class CSdlWindow : public IWindow {
 public:
  CSdlWindow() = default;
  ~CSdlWindow() override = default;

  bool Create(const CWindowRequest& request) override;
  void Destroy() override { window.reset(); }
  int32_t GetX() const override { return fullScreen ? 0 : x; }
  int32_t GetY() const override { return fullScreen ? 0 : y; }
  int32_t GetClientWidth() const override;
  int32_t GetClientHeight() const override;
  float GetAspectRatio() const override { return aspectRatio; }
  int32_t GetDesktopWidth() const override { return desktopWidth; }
  int32_t GetDesktopHeight() const override { return desktopHeight; }
  CFrameExtents GetFrameExtents() const override { return frame; }
  EWindowStyle GetStyle() const override { return style; }
  void SetStyle(EWindowStyle value) override;
  void SetClientSize(int32_t width, int32_t height) override;
  void SetFullScreen(bool value) override;
  bool IsFullScreen() const override { return fullScreen; }
  void SetTitle(const std::string& utf8Title) override;
  void PumpEvents(IWindowEvents& events) override;
  void* NativeHandle() const override { return window.get(); }
  const char* BackendName() const override { return "sdl"; }

  SDL_Window* Handle() const { return window.get(); }

 private:
  CFrameExtents MeasureFrame() const;
  void Place(const CWindowPlacement& placement);
  void HandleWindowEvent(const SDL_WindowEvent& event, IWindowEvents& events);

  SdlWindowHandle window;
  int32_t x = 0;
  int32_t y = 0;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  float aspectRatio = 1.0f;
  int32_t desktopWidth = 0;
  int32_t desktopHeight = 0;
  CFrameExtents frame;
  EWindowStyle style = EWindowStyle::kFixed;
  bool fullScreen = false;
};

}  // namespace corvane

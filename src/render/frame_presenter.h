#pragma once
// Where the software renderer's finished frame goes: a window backend copies
// the back buffer (a format-2 surface of the client size) to the screen.
// Headless runs have none; the back buffer is then only read by captures.
namespace corvane {

class ISurface;

class IFramePresenter {
 public:
  virtual ~IFramePresenter() = default;
  virtual void Present(ISurface& backBuffer) = 0;
};

}  // namespace corvane

#pragma once
// What the main window needs from the renderer: whether it is the software
// one (which draws at one fixed size, so no full screen and no refit), and
// telling it about a new client size and the new screen fit.
#include <cstdint>

#include "app/screen_fit.h"

namespace corvane {

class IWindowRenderer {
 public:
  virtual ~IWindowRenderer() = default;
  virtual bool IsSoftware() const = 0;
  // The client area changed size: adapt the back buffer.
  virtual void ResizeClient(int32_t width, int32_t height) = 0;
  // The size the renderer now draws at (the screen fit is computed on it).
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // The drawing matrix and the letterbox bars follow this fit.
  virtual void SetScreenFit(const CScreenFit& fit) = 0;
};

}  // namespace corvane

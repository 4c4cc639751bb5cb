#pragma once
// What the OpenGL device needs from the window system: its context made
// current, the finished frame swapped onto the screen, and the size of the
// window's drawable in pixels. The SDL backend provides it, so this folder
// never sees a window system header.
#include <cstdint>

namespace corvane {

class IGlContext {
 public:
  virtual ~IGlContext() = default;
  // Returns true when the context cannot be made current.
  virtual bool MakeCurrent() = 0;
  virtual void SwapBuffers() = 0;
  virtual void GetDrawableSize(int32_t& width, int32_t& height) const = 0;
};

}  // namespace corvane

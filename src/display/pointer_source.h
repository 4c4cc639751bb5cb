#pragma once
// What image layers need to know about the pointer for hit tests, pointer
// events and dragging. The input object provides it in the engine; headless
// runs, tests and benchmarks use CPointerState.
#include "base/geometry.h"

namespace corvane {

class IPointerSource {
 public:
  virtual ~IPointerSource() = default;
  // Pointer in window client-area pixels (what the screen matrix maps to).
  virtual CPoint GetClientPointer() = 0;
  // Pointer in game coordinates (letterboxing undone).
  virtual CPoint GetGamePointer() = 0;
  // The primary button is held (this frame's state).
  virtual bool IsPrimaryDown() = 0;
  // The primary button went down this frame.
  virtual bool IsPrimaryDownEdge() = 0;
};

// A pointer driven by hand: positions are set directly, Press/Release change
// the button and EndFrame clears this frame's down edge.
class CPointerState : public IPointerSource {
 public:
  CPoint GetClientPointer() override { return client; }
  CPoint GetGamePointer() override { return game; }
  bool IsPrimaryDown() override { return down; }
  bool IsPrimaryDownEdge() override { return downEdge; }

  // Same position in client and game coordinates (no letterboxing).
  void MoveTo(int32_t x, int32_t y) {
    client = CPoint(x, y);
    game = CPoint(x, y);
  }
  void SetClientPointer(CPoint p) { client = p; }
  void SetGamePointer(CPoint p) { game = p; }
  void Press() {
    downEdge = !down;
    down = true;
  }
  void Release() {
    down = false;
    downEdge = false;
  }
  void EndFrame() { downEdge = false; }

 private:
  CPoint client;
  CPoint game;
  bool down = false;
  bool downEdge = false;
};

}  // namespace corvane

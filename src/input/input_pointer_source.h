#pragma once
// The input object seen as the pointer that image layers hit-test and drag
// with: the left button is the primary button.
#include "display/pointer_source.h"
#include "input/input.h"

namespace corvane {

class CInputPointerSource : public IPointerSource {
 public:
  explicit CInputPointerSource(CInput& input) : input(input) {}
  CPoint GetClientPointer() override { return input.GetClientPointer(); }
  CPoint GetGamePointer() override { return input.GetGamePointer(); }
  bool IsPrimaryDown() override { return input.isDown(kKeyLeftButton); }
  bool IsPrimaryDownEdge() override { return input.isDownEdge(kKeyLeftButton); }

 private:
  CInput& input;
};

}  // namespace corvane

#pragma once
// One recipe for typing text in or clearing it out, as the message tags set
// it: which property moves, by how much, how long, and how the delay grows
// along the typing order.
#include <cstdint>
#include <memory>

#include "text/text_renderer.h"

namespace corvane {

class CTextRenderer::CTweenInfo {
 public:
  // Values of param.
  enum EParam : int32_t {
    kParamLeft = 0,
    kParamTop = 1,
    kParamAlpha = 2,
    kParamXScale = 3,
    kParamYScale = 4,
    kParamRotate = 5,
    kParamNone = 6,
  };

  // Registers one tween of param on target starting after delayMs, and
  // returns its handle; 0 (no tween) for a param outside 0-5. Without out
  // the target jumps to its resting value + diff at once and the tween
  // brings it back; with out the tween carries it away by diff. The tween
  // holds the target weakly.
  TweenHandle MakeTween(const std::shared_ptr<IDisplayObject>& target, int32_t delayMs) const;
  // delay x position, saturated to the int range.
  int32_t DelayAt(double position) const;

  int32_t param = kParamNone;
  bool entire = false;
  int32_t ease = 31;
  int32_t diff = 0;
  int32_t msec = 0;
  int32_t delay = 0;
  bool randomdelay = false;
  int32_t loop = 0;
  bool out = false;
};

}  // namespace corvane

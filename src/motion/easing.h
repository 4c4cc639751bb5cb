#pragma once
// Easing curves by number and by the names scripts use. Type 0 is linear;
// types 1-30 are the usual quad, cubic, quart, quint, expo, circ, sine,
// back, elastic and bounce curves in their in, out and in-out forms.
#include <cstdint>
#include <string_view>

namespace corvane {

constexpr int32_t kEaseLinear = 0;
constexpr int32_t kEaseCount = 31;

enum EEase : int32_t {
  kEaseInQuad = 1, kEaseOutQuad, kEaseInOutQuad,
  kEaseInCubic, kEaseOutCubic, kEaseInOutCubic,
  kEaseInQuart, kEaseOutQuart, kEaseInOutQuart,
  kEaseInQuint, kEaseOutQuint, kEaseInOutQuint,
  kEaseInExpo, kEaseOutExpo, kEaseInOutExpo,
  kEaseInCirc, kEaseOutCirc, kEaseInOutCirc,
  kEaseInSine, kEaseOutSine, kEaseInOutSine,
  kEaseInBack, kEaseOutBack, kEaseInOutBack,
  kEaseInElastic, kEaseOutElastic, kEaseInOutElastic,
  kEaseInBounce, kEaseOutBounce, kEaseInOutBounce,
};

// The type named by a script ("easeout_bounce"); 0 (linear) for any other text.
int32_t EaseTypeFromName(std::string_view name);
// The script name of a type; "" for linear and for numbers outside the table.
std::string_view EaseName(int32_t type);

// Optional shape parameters; 0 selects the default of each curve.
struct CEaseShape {
  double overshoot = 0;  // back curves' s
  double period = 0;     // elastic curves' period in milliseconds
};

// The value at elapsed time t (0..d) of a curve from b changing by c over d.
// Types outside the table are linear. d <= 0 gives the end value b + c.
double Ease(int32_t type, double t, double b, double c, double d, const CEaseShape& shape = {});

}  // namespace corvane

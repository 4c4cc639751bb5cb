/*
 * Evaluates easing curves: Ease dispatches on the type number to a closed-form curve scaled by the
 * change c and offset by b, with the bounce and elastic forms in helper functions.
 * EaseTypeFromName and EaseName map between numbers and script names through one table indexed by
 * type.
 */
#include "motion/easing.h"

#include <cmath>
#include <string_view>

namespace corvane {
namespace {

// The curves' constants are single-precision values widened to double, so
// that motion matches games tuned against those exact numbers.
constexpr double kBackOvershoot = static_cast<double>(1.70158f);
constexpr double kBackInOutScale = static_cast<double>(1.525f);
constexpr double kElasticPeriod = static_cast<double>(0.3f);
constexpr double kElasticInOutPeriod = static_cast<double>(0.45f);
constexpr double kHalfPi = static_cast<double>(1.5707963267948966f);
constexpr double kPi = static_cast<double>(3.14159265358979323846f);
constexpr double kTwoPi = static_cast<double>(6.2831853071795864f);
constexpr double kBounce1 = static_cast<double>(1.0f / 2.75f);
constexpr double kBounce2 = static_cast<double>(2.0f / 2.75f);
constexpr double kBounce25 = static_cast<double>(2.5f / 2.75f);
constexpr double kBounce15 = static_cast<double>(1.5f / 2.75f);
constexpr double kBounce225 = static_cast<double>(2.25f / 2.75f);
constexpr double kBounce2625 = static_cast<double>(2.625f / 2.75f);

// Indexed by type number, so its order must follow the enumeration in the header.
constexpr std::string_view kNames[kEaseCount] = {
    "",
    "easein_quad",    "easeout_quad",    "easeinout_quad",
    "easein_cubic",   "easeout_cubic",   "easeinout_cubic",
    "easein_quart",   "easeout_quart",   "easeinout_quart",
    "easein_quint",   "easeout_quint",   "easeinout_quint",
    "easein_expo",    "easeout_expo",    "easeinout_expo",
    "easein_circ",    "easeout_circ",    "easeinout_circ",
    "easein_sine",    "easeout_sine",    "easeinout_sine",
    "easein_back",    "easeout_back",    "easeinout_back",
    "easein_elastic", "easeout_elastic", "easeinout_elastic",
    "easein_bounce",  "easeout_bounce",  "easeinout_bounce",
};

double OutBounce(double t, double b, double c, double d) {
  double x = t / d;
  // Four parabolic arcs with the same 7.5625 curvature and a rising base; at x = 0.5 the second
  // arc gives 7.5625 * (0.5 - 0.5455)^2 + 0.75 = 0.7656 of c.
  if (x < kBounce1) return c * (7.5625 * x * x) + b;
  if (x < kBounce2) {
    double y = x - kBounce15;
    return c * (7.5625 * y * y + 0.75) + b;
  }
  if (x < kBounce25) {
    double y = x - kBounce225;
    return c * (7.5625 * y * y + 0.9375) + b;
  }
  double y = x - kBounce2625;
  return c * (7.5625 * y * y + 0.984375) + b;
}

// The in curve is the out curve run backwards in time and flipped: at t = 0, OutBounce(d) is c, so
// the result is c - c + b = b.
double InBounce(double t, double b, double c, double d) { return c - OutBounce(d - t, 0, c, d) + b; }

// The amplitude is never larger than the change, so the phase shift is a
// quarter period (the arcsine form gives the same value at a = c).
double Elastic(int32_t type, double t, double b, double c, double d, double period) {
  // Pinned ends: the exponential factor never reaches exactly 0 or 1 by itself.
  if (t == 0) return b;
  if (type == kEaseInOutElastic) {
    double x = t / (d / 2);
    if (x == 2) return b + c;
    // A zero period scales with the duration: d = 1000 gives p = 450 here (300 for the in and out
    // forms), and s = p / 4.
    double p = period != 0 ? period : kElasticInOutPeriod * d;
    double s = p / 4;
    double y = x - 1;
    double wave = std::sin((y * d - s) * kTwoPi / p);
    // The first half grows from the start and the second decays toward b + c, each scaled to half
    // the change.
    if (x < 1) return -0.5 * c * std::pow(2.0, 10 * y) * wave + b;
    return 0.5 * c * std::pow(2.0, -10 * y) * wave + c + b;
  }
  double x = t / d;
  if (x == 1) return b + c;
  double p = period != 0 ? period : kElasticPeriod * d;
  double s = p / 4;
  if (type == kEaseInElastic) {
    double y = x - 1;
    return -(c * std::pow(2.0, 10 * y)) * std::sin((y * d - s) * kTwoPi / p) + b;
  }
  return c * std::pow(2.0, -10 * x) * std::sin((x * d - s) * kTwoPi / p) + c + b;
}

}  // namespace

int32_t EaseTypeFromName(std::string_view name) {
  // The loop starts at 1 so only named curves match; empty and unknown names give linear.
  if (name.empty()) return kEaseLinear;
  for (int32_t i = 1; i < kEaseCount; ++i)
    if (kNames[i] == name) return i;
  return kEaseLinear;
}

std::string_view EaseName(int32_t type) {
  // Negative and too large numbers return an empty view instead of indexing outside the table.
  if (type < 0 || type >= kEaseCount) return {};
  return kNames[type];
}

double Ease(int32_t type, double t, double b, double c, double d, const CEaseShape& shape) {
  // Also keeps the divisions below from dividing by zero.
  if (d <= 0) return b + c;
  const double x = t / d;
  const double h = t / (d / 2);  // in-out curves measure halves
  const double s = shape.overshoot != 0 ? shape.overshoot : kBackOvershoot;
  switch (type) {
    case kEaseInQuad: return c * x * x + b;
    case kEaseOutQuad: return -c * x * (x - 2) + b;
    case kEaseInOutQuad: {
      // At the midpoint h = 1 both halves give b + c / 2, so the curve is continuous.
      if (h < 1) return c / 2 * h * h + b;
      double y = h - 1;
      return -c / 2 * (y * (y - 2) - 1) + b;
    }
    case kEaseInCubic: return c * x * x * x + b;
    case kEaseOutCubic: {
      double y = x - 1;
      return c * (y * y * y + 1) + b;
    }
    case kEaseInOutCubic: {
      if (h < 1) return c / 2 * h * h * h + b;
      double y = h - 2;
      return c / 2 * (y * y * y + 2) + b;
    }
    case kEaseInQuart: return c * x * x * x * x + b;
    case kEaseOutQuart: {
      double y = x - 1;
      return -c * (y * y * y * y - 1) + b;
    }
    case kEaseInOutQuart: {
      if (h < 1) return c / 2 * h * h * h * h + b;
      double y = h - 2;
      return -c / 2 * (y * y * y * y - 2) + b;
    }
    case kEaseInQuint: return c * x * x * x * x * x + b;
    case kEaseOutQuint: {
      double y = x - 1;
      return c * (y * y * y * y * y + 1) + b;
    }
    case kEaseInOutQuint: {
      if (h < 1) return c / 2 * h * h * h * h * h + b;
      double y = h - 2;
      return c / 2 * (y * y * y * y * y + 2) + b;
    }
    // The formula would give b + c * 2^-10 at t = 0, not b, so the start is pinned.
    case kEaseInExpo: return t == 0 ? b : c * std::pow(2.0, 10 * (x - 1)) + b;
    // Likewise the formula stops c * 2^-10 short of b + c at t = d.
    case kEaseOutExpo: return t == d ? b + c : c * (1 - std::pow(2.0, -10 * x)) + b;
    case kEaseInOutExpo: {
      if (t == 0) return b;
      if (t == d) return b + c;
      if (h < 1) return c / 2 * std::pow(2.0, 10 * (h - 1)) + b;
      return c / 2 * (2 - std::pow(2.0, -10 * (h - 1))) + b;
    }
    // Needs t within 0..d so the square root's argument stays non-negative.
    case kEaseInCirc: return -c * (std::sqrt(1 - x * x) - 1) + b;
    case kEaseOutCirc: {
      double y = x - 1;
      return c * std::sqrt(1 - y * y) + b;
    }
    case kEaseInOutCirc: {
      if (h < 1) return -c / 2 * (std::sqrt(1 - h * h) - 1) + b;
      double y = h - 2;
      return c / 2 * (std::sqrt(1 - y * y) + 1) + b;
    }
    case kEaseInSine: return -c * std::cos(x * kHalfPi) + c + b;
    case kEaseOutSine: return c * std::sin(x * kHalfPi) + b;
    case kEaseInOutSine: return -c / 2 * (std::cos(kPi * x) - 1) + b;
    case kEaseInBack: return c * x * x * ((s + 1) * x - s) + b;
    case kEaseOutBack: {
      double y = x - 1;
      return c * (y * y * ((s + 1) * y + s) + 1) + b;
    }
    case kEaseInOutBack: {
      // In-out scales the overshoot by 1.525, so the default s becomes about 2.595.
      double s2 = s * kBackInOutScale;
      if (h < 1) return c / 2 * (h * h * ((s2 + 1) * h - s2)) + b;
      double y = h - 2;
      return c / 2 * (y * y * ((s2 + 1) * y + s2) + 2) + b;
    }
    case kEaseInElastic:
    case kEaseOutElastic:
    case kEaseInOutElastic: return Elastic(type, t, b, c, d, shape.period);
    case kEaseInBounce: return InBounce(t, b, c, d);
    case kEaseOutBounce: return OutBounce(t, b, c, d);
    case kEaseInOutBounce:
      // Each half plays a full bounce at double speed scaled to half the change; at t = d / 2 the
      // first half reaches c / 2 and the second starts from OutBounce(0) = 0 offset by c / 2.
      if (t < d / 2) return InBounce(2 * t, 0, c, d) * 0.5 + b;
      return OutBounce(2 * t - d, 0, c, d) * 0.5 + c / 2 + b;
    // Linear, used for type 0 and any number outside the table: t = 250 of d = 1000 from b = 0 by
    // c = 100 gives 25.
    default: return b + t * (c / d);
  }
}

}  // namespace corvane

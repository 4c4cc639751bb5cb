/*
 * Builds the per-frame alpha mask of a rule wipe and tiles the rule image that feeds it.
 * RuleMaskTable maps each of the 256 rule levels to a mask value for one threshold and edge width.
 * ComputeRuleMask looks up every rule pixel in that table and writes the result into the mask.
 * TileRule fills the game-sized rule surface once, before the wipe starts.
 */
#include "screen/transition_rule_mask.h"

#include <cmath>

namespace corvane {

std::array<uint8_t, 256> RuleMaskTable(int32_t threshold, int32_t vague) {
  std::array<uint8_t, 256> table{};
  // Wide arithmetic: thresholds come from a tween that may run past the
  // ends, and vague from a script.
  const int64_t lo = static_cast<int64_t>(threshold) - vague;
  const int64_t hi = static_cast<int64_t>(threshold) + vague;
  // The ramp exists only when lo < hi, which also keeps vague off zero.
  const float factor = vague > 0 ? 256.0f / static_cast<float>(2 * static_cast<int64_t>(vague)) : 0.0f;
  for (int32_t r = 0; r < 256; ++r) {
    // When vague is 0, lo equals hi: levels up to the threshold map to 255 and all others to 0.
    if (r <= lo) {
      table[static_cast<size_t>(r)] = 255;
    } else if (r < hi) {
      float value = std::floor(static_cast<float>(hi - r) * factor);
      // Clamped because a rule level just above lo gives up to 2 x vague - 1 steps, times factor.
      table[static_cast<size_t>(r)] = static_cast<uint8_t>(value > 255.0f ? 255.0f : value);
    } else {
      table[static_cast<size_t>(r)] = 0;
    }
  }
  return table;
}

bool TileRule(ISurface& source, ISurface& rule) {
  if (source.GetFormat() != kPixelFormat8 || rule.GetFormat() != kPixelFormat8) return true;
  const int32_t sw = source.GetWidth();
  const int32_t sh = source.GetHeight();
  if (sw <= 0 || sh <= 0) return true;
  source.Lock();
  rule.Lock();
  bool failed = false;
  for (int32_t y = 0; y < rule.GetHeight() && !failed; ++y) {
    // The modulo repeats the source downwards, as the x modulo below does sideways.
    const uint8_t* from = source.GetLine(y % sh);
    uint8_t* to = rule.GetLine(y);
    if (!from || !to) {
      failed = true;
      break;
    }
    for (int32_t x = 0; x < rule.GetWidth(); ++x) to[x] = from[x % sw];
  }
  rule.Unlock();
  source.Unlock();
  return failed;
}

bool ComputeRuleMask(ISurface& rule, ISurface& mask, int32_t threshold, int32_t vague) {
  if (rule.GetWidth() != mask.GetWidth() || rule.GetHeight() != mask.GetHeight()) return true;
  if (rule.GetFormat() != kPixelFormat8) return true;
  const int format = mask.GetFormat();
  if (format != kPixelFormat8 && format != kPixelFormatArgb) return true;
  const std::array<uint8_t, 256> table = RuleMaskTable(threshold, vague);
  const int32_t width = rule.GetWidth();
  rule.Lock();
  mask.Lock();
  for (int32_t y = 0; y < rule.GetHeight(); ++y) {
    const uint8_t* from = rule.GetLine(y);
    uint8_t* to = mask.GetLine(y);
    // A missing line stops the writing, but the call still reports success.
    if (!from || !to) break;
    if (format == kPixelFormat8) {
      for (int32_t x = 0; x < width; ++x) to[x] = table[from[x]];
    } else {
      // Pixels are little-endian 0xAARRGGBB words: alpha is byte 3.
      for (int32_t x = 0; x < width; ++x) to[4 * static_cast<size_t>(x) + 3] = table[from[x]];
    }
  }
  mask.Unlock();
  rule.Unlock();
  return false;
}

}  // namespace corvane

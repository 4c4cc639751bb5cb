/*
 * Stretches one 32-bit surface into another with bilinear filtering in integer arithmetic. Taps
 * works out, once per axis, the two source indices and an 8-bit weight for each target column or
 * row. ScalePicture then fetches the two source rows that each target row needs. It mixes each row
 * horizontally, then blends the two results vertically. Mix blends two packed pixels two channels
 * at a time. When the sizes are equal, the rows are copied instead.
 */
#include "graphics/picture_scaler.h"

#include <cstring>
#include <vector>

#include "graphics/pixel_format.h"

namespace corvane {
namespace {

// Where each target column or row samples the source: the two neighbours
// and the weight (0-256) of the second, centres aligned.
struct CTap {
  int32_t first;
  int32_t second;
  uint32_t weight;
};

// Example, 2 source columns to 4 target columns: the positions are 0 (clamped from -0.25), 0.25,
// 0.75 and 1.0 (clamped from 1.25). These give the taps (0,1,0), (0,1,64), (0,1,192) and (1,1,0).
std::vector<CTap> Taps(int32_t from, int32_t to) {
  std::vector<CTap> taps(static_cast<size_t>(to));
  for (int32_t i = 0; i < to; ++i) {
    // 16.16 source position of the target sample's centre.
    int64_t position = ((2 * static_cast<int64_t>(i) + 1) * from * 65536) / (2 * static_cast<int64_t>(to)) - 32768;
    // Targets near the edges land before the first or after the last source centre. Clamping makes
    // them copy the edge pixel.
    if (position < 0) position = 0;
    const int64_t last = static_cast<int64_t>(from - 1) * 65536;
    if (position > last) position = last;
    CTap& tap = taps[static_cast<size_t>(i)];
    tap.first = static_cast<int32_t>(position >> 16);
    // The last source index has no neighbour after it, so it pairs with itself.
    tap.second = tap.first + 1 < from ? tap.first + 1 : tap.first;
    // Only the top 8 bits of the 16-bit fraction are kept, so the weight is 0-255.
    tap.weight = static_cast<uint32_t>((position & 0xFFFF) >> 8);
  }
  return taps;
}

// Two channels at once: red and blue, then alpha and green.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  // keep + weight is 256, so each 8-bit channel times its factor stays inside its own 16-bit lane.
  // The shift by 8 returns it to 8 bits.
  const uint32_t rb = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
  const uint32_t ag = ((((a >> 8) & 0xFF00FF) * keep + ((b >> 8) & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
  return rb | ag << 8;
}

}  // namespace

bool ScalePicture(ISurface& source, ISurface& target) {
  const int32_t sw = source.GetWidth(), sh = source.GetHeight();
  const int32_t tw = target.GetWidth(), th = target.GetHeight();
  if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0 || source.GetBytesPerPixel() != 4 || target.GetBytesPerPixel() != 4)
    return true;
  if (sw == tw && sh == th) {
    for (int32_t y = 0; y < th; ++y) {
      const uint8_t* from = source.GetLine(y);
      uint8_t* to = target.GetLine(y);
      if (!from || !to) return true;
      std::memcpy(to, from, static_cast<size_t>(tw) * 4);
    }
    return false;
  }
  const std::vector<CTap> columns = Taps(sw, tw);
  const std::vector<CTap> rows = Taps(sh, th);
  for (int32_t y = 0; y < th; ++y) {
    const CTap& row = rows[static_cast<size_t>(y)];
    const auto* upper = reinterpret_cast<const uint32_t*>(source.GetLine(row.first));
    const auto* lower = reinterpret_cast<const uint32_t*>(source.GetLine(row.second));
    auto* out = reinterpret_cast<uint32_t*>(target.GetLine(y));
    // A failure here leaves the target rows already produced in place.
    if (!upper || !lower || !out) return true;
    for (int32_t x = 0; x < tw; ++x) {
      const CTap& column = columns[static_cast<size_t>(x)];
      const uint32_t top = Mix(upper[column.first], upper[column.second], column.weight);
      const uint32_t bottom = Mix(lower[column.first], lower[column.second], column.weight);
      out[x] = Mix(top, bottom, row.weight);
    }
  }
  return false;
}

}  // namespace corvane

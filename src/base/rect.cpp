/*
 * Keeps position, size and inclusive far edges consistent, with right = x + width - 1 and bottom =
 * y + height - 1, computed in 64 bits and wrapped to 32.
 */
#include "base/rect.h"

namespace corvane {

CRect::CRect(int32_t a, int32_t b, int32_t c, int32_t d, bool sizeGiven) : x(a), y(b) {
  if (sizeGiven) {
    width = c;
    height = d;
    // For example, CRect(10, 20, 5, 3, true) gives right 14 and bottom 22.
    right = Wrap(int64_t{a} + c - 1);
    bottom = Wrap(int64_t{b} + d - 1);
  } else {
    right = c;
    bottom = d;
    // For example, CRect(10, 20, 14, 22, false) gives width 5 and height 3.
    width = Wrap(int64_t{c} - a + 1);
    height = Wrap(int64_t{d} - b + 1);
  }
}

void CRect::SetX(int32_t value, bool keepSize) {
  x = value;
  if (keepSize)
    right = Wrap(int64_t{value} + width - 1);
  else
    width = Wrap(int64_t{right} - value + 1);
}

void CRect::SetY(int32_t value, bool keepSize) {
  y = value;
  if (keepSize)
    bottom = Wrap(int64_t{value} + height - 1);
  else
    height = Wrap(int64_t{bottom} - value + 1);
}

void CRect::SetRight(int32_t value, bool keepSize) {
  right = value;
  if (keepSize)
    x = Wrap(int64_t{value} + 1 - width);
  else
    width = Wrap(int64_t{value} - x + 1);
}

void CRect::SetBottom(int32_t value, bool keepSize) {
  bottom = value;
  if (keepSize)
    y = Wrap(int64_t{value} + 1 - height);
  else
    height = Wrap(int64_t{value} - y + 1);
}

void CRect::SetWidth(int32_t value) {
  width = value;
  right = Wrap(int64_t{x} + value - 1);
}

void CRect::SetHeight(int32_t value) {
  height = value;
  bottom = Wrap(int64_t{y} + value - 1);
}

}  // namespace corvane

#pragma once
// Rectangles of 32-bit signed pixels. A rectangle keeps both its size and its
// inclusive right/bottom edges, so edges can be moved with or without
// keeping the size (see the keepSize setters).
#include <cstdint>

#include "base/geometry.h"

namespace corvane {

class IRect : public IPoint, public ISize {
 public:
  ~IRect() override = default;
  virtual int32_t GetRight() const = 0;
  virtual int32_t GetBottom() const = 0;
};

class CRect : public IRect {
 public:
  CRect() = default;
  // With sizeGiven: x = a, y = b, width = c, height = d. Otherwise c and d
  // are the inclusive right and bottom edges.
  CRect(int32_t a, int32_t b, int32_t c, int32_t d, bool sizeGiven);

  int32_t GetX() const override { return x; }
  int32_t GetY() const override { return y; }
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  int32_t GetRight() const override { return right; }
  int32_t GetBottom() const override { return bottom; }
  int64_t GetArea() const { return static_cast<int64_t>(width) * height; }

  // keepSize moves the opposite edge along; otherwise the size changes.
  void SetX(int32_t value, bool keepSize);
  void SetX(int32_t value) { SetX(value, false); }
  void SetY(int32_t value, bool keepSize);
  void SetY(int32_t value) { SetY(value, false); }
  void SetRight(int32_t value, bool keepSize);
  void SetRight(int32_t value) { SetRight(value, false); }
  void SetBottom(int32_t value, bool keepSize);
  void SetBottom(int32_t value) { SetBottom(value, false); }
  void SetWidth(int32_t value);
  void SetHeight(int32_t value);

  // Equal edges; the size follows from them.
  bool operator==(const CRect& o) const { return x == o.x && y == o.y && right == o.right && bottom == o.bottom; }
  bool operator!=(const CRect& o) const { return !(*this == o); }

 private:
  // Edge arithmetic wraps like the 32-bit machine words the values come from
  // instead of overflowing into undefined behaviour.
  static int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

}  // namespace corvane

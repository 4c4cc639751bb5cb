#pragma once
// The smallest geometry interfaces that surfaces need: a size and a point of
// 32-bit signed pixels. The display tree builds its rectangles on these.
#include <cstdint>

namespace corvane {

class ISize {
 public:
  virtual ~ISize() = default;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
};

class IPoint {
 public:
  virtual ~IPoint() = default;
  virtual int32_t GetX() const = 0;
  virtual int32_t GetY() const = 0;
};

class CPoint : public IPoint {
 public:
  CPoint() = default;
  CPoint(int32_t x, int32_t y) : x(x), y(y) {}
  int32_t GetX() const override { return x; }
  int32_t GetY() const override { return y; }
  void SetX(int32_t value) { x = value; }
  void SetY(int32_t value) { y = value; }

 private:
  int32_t x = 0;
  int32_t y = 0;
};

}  // namespace corvane

#pragma once
// A 2x3 affine matrix of floats mapping (x, y) to
// (m00 x + m01 y + m02, m10 x + m11 y + m12). Operations post-multiply, so a
// chain Translate, Rotate, Scale applied to a parent matrix describes a child
// drawn in its own coordinates. Elements that end up within FLT_EPSILON of 0
// are snapped to exactly 0, which keeps unrotated, unscaled images on the
// renderers' untransformed path.
namespace corvane {

class CMatrix2D {
 public:
  CMatrix2D() = default;
  CMatrix2D(float m00, float m01, float m02, float m10, float m11, float m12)
      : m00(m00), m01(m01), m02(m02), m10(m10), m11(m11), m12(m12) {}
  // With invert, the inverse of other (other itself when it is singular).
  CMatrix2D(const CMatrix2D& other, bool invert);
  CMatrix2D(const CMatrix2D&) = default;
  CMatrix2D& operator=(const CMatrix2D&) = default;

  void Translate(float tx, float ty);
  void Scale(float sx, float sy);
  void Rotate(float radians);
  // Returns true (and leaves the matrix unchanged) when the matrix has no
  // usable inverse: a determinant of 0, or one so small that the inverse
  // would not be finite.
  bool Invert();
  void TransformPoint(float x, float y, float& outX, float& outY) const {
    outX = m00 * x + m01 * y + m02;
    outY = m10 * x + m11 * y + m12;
  }
  // All six elements within FLT_EPSILON.
  bool Equals(const CMatrix2D& other) const;
  // The linear part (no translation) within FLT_EPSILON.
  bool LinearEquals(const CMatrix2D& other) const;
  // False only for an exact identity linear part (pure translation).
  bool HasLinearPart() const { return !(m00 == 1.0f && m01 == 0.0f && m10 == 0.0f && m11 == 1.0f); }

  float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f;
  float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f;

 private:
  void Snap();
};

}  // namespace corvane

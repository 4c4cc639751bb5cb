/*
 * Applies each operation in place and then calls Snap, which clears every element within
 * FLT_EPSILON of 0; Equals uses that same absolute tolerance.
 */
#include "base/matrix2d.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace corvane {
namespace {

bool Near(float a, float b) { return std::fabs(a - b) < FLT_EPSILON; }
void SnapOne(float& v) {
  if (std::fabs(v) < FLT_EPSILON) v = 0.0f;
}

}  // namespace

// Copies first, so a failed Invert leaves other's values.
CMatrix2D::CMatrix2D(const CMatrix2D& other, bool invert) : CMatrix2D(other) {
  if (invert) Invert();
}

void CMatrix2D::Translate(float tx, float ty) {
  // The offset moves by the linear part applied to (tx, ty), so the shift is in the child's own
  // coordinates.
  m02 += m00 * tx + m01 * ty;
  m12 += m10 * tx + m11 * ty;
  Snap();
}

void CMatrix2D::Scale(float sx, float sy) {
  m00 *= sx;
  m10 *= sx;
  m01 *= sy;
  m11 *= sy;
  Snap();
}

// Post-multiplies by [c -s; s c]. For a quarter turn from identity, the float cosine is about
// -4.4e-8, which Snap turns into exact 0.
void CMatrix2D::Rotate(float radians) {
  float c = std::cos(radians);
  float s = std::sin(radians);
  float a00 = m00 * c + m01 * s;
  float a01 = m01 * c - m00 * s;
  float a10 = m10 * c + m11 * s;
  float a11 = m11 * c - m10 * s;
  m00 = a00;
  m01 = a01;
  m10 = a10;
  m11 = a11;
  Snap();
}

bool CMatrix2D::Invert() {
  float det = m00 * m11 - m01 * m10;
  // Both failure paths return before *this is assigned, leaving the matrix as it was.
  if (det == 0.0f) return true;
  float r = 1.0f / det;
  float i00 = m11 * r;
  float i01 = -m01 * r;
  float i10 = -m10 * r;
  float i11 = m00 * r;
  float i02 = (m01 * m12 - m11 * m02) * r;
  float i12 = (m10 * m02 - m00 * m12) * r;
  for (float v : {i00, i01, i02, i10, i11, i12})
    if (!std::isfinite(v)) return true;
  *this = CMatrix2D(i00, i01, i02, i10, i11, i12);
  Snap();
  return false;
}

bool CMatrix2D::Equals(const CMatrix2D& o) const {
  return Near(m00, o.m00) && Near(m01, o.m01) && Near(m02, o.m02) && Near(m10, o.m10) && Near(m11, o.m11) &&
         Near(m12, o.m12);
}

bool CMatrix2D::LinearEquals(const CMatrix2D& o) const {
  return Near(m00, o.m00) && Near(m01, o.m01) && Near(m10, o.m10) && Near(m11, o.m11);
}

void CMatrix2D::Snap() {
  SnapOne(m00);
  SnapOne(m01);
  SnapOne(m02);
  SnapOne(m10);
  SnapOne(m11);
  SnapOne(m12);
}

}  // namespace corvane

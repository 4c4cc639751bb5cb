/*
 * Checks the rectangle and 2D matrix types by their values. Each rectangle case applies one setter
 * to a copy of a fixed base and compares all six getters, so both the edge that moved and the size
 * derived from it are checked. The matrix tests show that each operation multiplies onto the right
 * and that near-zero entries snap to exactly 0. They also show that Invert returns true and leaves
 * the matrix unchanged when it cannot invert, and that comparisons use a tolerance, with the
 * linear part comparable apart from the translation.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "base/matrix2d.h"
#include "base/rect.h"

namespace corvane {
namespace {

// One row of the table: the name shown by SCOPED_TRACE, the rectangle under test, and the values
// its six getters must return.
struct CRectCase {
  const char* name;
  CRect rect;
  int32_t x, y, width, height, right, bottom;
};

// Takes the rectangle by value, so the const base in the table stays as it is; lambdas that
// capture nothing convert to this function pointer.
CRect After(CRect r, void (*change)(CRect&)) {
  change(r);
  return r;
}

TEST(RectTest, ConstructionAndEdgeSetters) {
  // With the size form the far edges are inclusive: right = 10 + 30 - 1 and bottom = 20 + 40 - 1.
  const CRect base(10, 20, 30, 40, true);  // right 39, bottom 59
  // Passing true keeps the size and shifts the opposite edge; without it only the named edge
  // moves. For example, SetX(15) keeps right at 39, so width becomes 39 - 15 + 1 = 25, and
  // SetBottom(29, true) puts y at 29 - 40 + 1 = -10. In the last row INT32_MAX + 2 - 1 wraps to
  // INT32_MIN.
  const CRectCase cases[] = {
      {"default is all zero", CRect(), 0, 0, 0, 0, 0, 0},
      {"size given", base, 10, 20, 30, 40, 39, 59},
      {"edges given", CRect(10, 20, 39, 59, false), 10, 20, 30, 40, 39, 59},
      {"SetX keeping size", After(base, [](CRect& r) { r.SetX(15, true); }), 15, 20, 30, 40, 44, 59},
      {"SetX moving left edge", After(base, [](CRect& r) { r.SetX(15); }), 15, 20, 25, 40, 39, 59},
      {"SetY keeping size", After(base, [](CRect& r) { r.SetY(0, true); }), 10, 0, 30, 40, 39, 39},
      {"SetY moving top edge", After(base, [](CRect& r) { r.SetY(0); }), 10, 0, 30, 60, 39, 59},
      {"SetRight keeping size", After(base, [](CRect& r) { r.SetRight(49, true); }), 20, 20, 30, 40, 49, 59},
      {"SetRight moving right edge", After(base, [](CRect& r) { r.SetRight(49); }), 10, 20, 40, 40, 49, 59},
      {"SetBottom keeping size", After(base, [](CRect& r) { r.SetBottom(29, true); }), 10, -10, 30, 40, 39, 29},
      {"SetBottom moving bottom edge", After(base, [](CRect& r) { r.SetBottom(29); }), 10, 20, 30, 10, 39, 29},
      {"SetWidth", After(base, [](CRect& r) { r.SetWidth(5); }), 10, 20, 5, 40, 14, 59},
      {"SetHeight", After(base, [](CRect& r) { r.SetHeight(1); }), 10, 20, 30, 1, 39, 20},
      {"extreme edges wrap instead of overflowing", CRect(INT32_MAX, 0, 2, 1, true), INT32_MAX, 0, 2, 1, INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rect.GetX(), c.x);
    EXPECT_EQ(c.rect.GetY(), c.y);
    EXPECT_EQ(c.rect.GetWidth(), c.width);
    EXPECT_EQ(c.rect.GetHeight(), c.height);
    EXPECT_EQ(c.rect.GetRight(), c.right);
    EXPECT_EQ(c.rect.GetBottom(), c.bottom);
  }
  // Area is width times height, 30 * 40.
  EXPECT_EQ(base.GetArea(), 1200);
}

TEST(RectTest, EqualityComparesEdgesOnly) {
  // The size form (1, 2, 3, 4) ends at right 3 and bottom 5, the same edges as the edge form (1,
  // 2, 3, 5).
  EXPECT_EQ(CRect(1, 2, 3, 4, true), CRect(1, 2, 3, 5, false));
  EXPECT_NE(CRect(1, 2, 3, 4, true), CRect(1, 2, 3, 5, true));
  EXPECT_NE(CRect(0, 0, 1, 1, true), CRect(1, 0, 1, 1, true));
}

void ExpectMatrix(const CMatrix2D& m, float m00, float m01, float m02, float m10, float m11, float m12) {
  EXPECT_FLOAT_EQ(m.m00, m00);
  EXPECT_FLOAT_EQ(m.m01, m01);
  EXPECT_FLOAT_EQ(m.m02, m02);
  EXPECT_FLOAT_EQ(m.m10, m10);
  EXPECT_FLOAT_EQ(m.m11, m11);
  EXPECT_FLOAT_EQ(m.m12, m12);
}

// Translate after Scale is scaled: m02 = 2 * 5 = 10 and m12 = 3 * 7 = 21, so (1, 1) maps to (2 +
// 10, 3 + 21) = (12, 24).
TEST(Matrix2DTest, OperationsPostMultiply) {
  CMatrix2D m;
  ExpectMatrix(m, 1, 0, 0, 0, 1, 0);
  m.Scale(2, 3);
  m.Translate(5, 7);  // in scaled coordinates
  ExpectMatrix(m, 2, 0, 10, 0, 3, 21);
  float x, y;
  m.TransformPoint(1, 1, x, y);
  EXPECT_FLOAT_EQ(x, 12);
  EXPECT_FLOAT_EQ(y, 24);

  CMatrix2D r;
  r.Rotate(3.1415927f / 2);
  // Exactly axis-aligned after snapping: cos(pi/2) in float is about -4e-8.
  ExpectMatrix(r, 0, -1, 0, 1, 0, 0);
  // An exact comparison, so a leftover -4e-8 would fail here where a near comparison might not.
  EXPECT_EQ(r.m00, 0.0f);
  r.TransformPoint(10, 0, x, y);
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 10);
}

TEST(Matrix2DTest, InvertRoundTripsAndRefusesSingular) {
  CMatrix2D m;
  m.Translate(100, 50);
  m.Rotate(0.7f);
  m.Scale(1.5f, -0.5f);
  CMatrix2D inverse(m, true);
  float x, y, bx, by;
  m.TransformPoint(13, -4, x, y);
  inverse.TransformPoint(x, y, bx, by);
  EXPECT_NEAR(bx, 13, 1e-4);
  EXPECT_NEAR(by, -4, 1e-4);

  CMatrix2D singular;
  singular.Translate(3, 4);
  singular.Scale(0, 1);
  CMatrix2D before = singular;
  // Scale(0, 1) makes the determinant zero; true means the inversion was refused and the matrix
  // kept its old entries.
  EXPECT_TRUE(singular.Invert());
  EXPECT_TRUE(singular.Equals(before));
  // Scales that snap to 0 on the way leave a singular matrix too.
  CMatrix2D tiny;
  // Each pass multiplies the diagonal by 2^-16, and the next line shows m00 ends at exactly 0.
  for (int i = 0; i < 3; ++i) tiny.Scale(1.0f / 65536, 1.0f / 65536);
  EXPECT_EQ(tiny.m00, 0.0f);
  EXPECT_TRUE(tiny.Invert());
  // A determinant that is not 0 but whose inverse would overflow.
  CMatrix2D nearSingular(1e-20f, 0, 0, 0, 1e-20f, 0);
  // The determinant is 1e-20 squared, 1e-40, so its reciprocal of about 1e40 would pass the float
  // maximum of about 3.4e38.
  EXPECT_TRUE(nearSingular.Invert());
}

// Equals covers all six entries with a tolerance that absorbs FLT_EPSILON / 4. LinearEquals and
// HasLinearPart look only at the 2x2 part, so a pure translation counts as having no linear part.
TEST(Matrix2DTest, ComparisonsUseEpsilon) {
  CMatrix2D a;
  CMatrix2D b(1 + FLT_EPSILON / 4, 0, 0, 0, 1, 0);
  EXPECT_TRUE(a.Equals(b));
  CMatrix2D moved = a;
  moved.Translate(1, 0);
  EXPECT_FALSE(a.Equals(moved));
  EXPECT_TRUE(a.LinearEquals(moved));
  CMatrix2D scaled = a;
  scaled.Scale(1.001f, 1);
  EXPECT_FALSE(a.LinearEquals(scaled));
  EXPECT_FALSE(moved.HasLinearPart());
  EXPECT_TRUE(scaled.HasLinearPart());
}

}  // namespace
}  // namespace corvane

/*
 * Checks the display object's local matrix, its dirty flags and its pass hooks. Placement is built
 * from left, top, anchor, scale, rotation and mirroring, with the parent matrix applied outside
 * it. Setters mark dirty bits only when a value changes. Update and Draw hand the combined alpha
 * and the dirty bits to the OnUpdate and OnDraw hooks, and they skip hidden, transparent or flat
 * objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "display/display_object_base.h"

namespace corvane {
namespace {

// Records the arguments of each pass hook.
class CProbe : public CDisplayObject {
 public:
  // One recorded hook call: which pass ran, and the matrix, alpha and dirty bits it was given.
  struct CCall {
    bool drawing;
    CMatrix2D local;
    float alpha;
    int32_t dirty;
  };
  void OnUpdate(const CMatrix2D& local, float alpha, int32_t dirty) override { calls.push_back({false, local, alpha, dirty}); }
  void OnDraw(const CMatrix2D& local, float alpha, int32_t dirty) override { calls.push_back({true, local, alpha, dirty}); }
  std::vector<CCall> calls;
};

// Runs an update pass under the given parent at full alpha so the local matrix is rebuilt, then
// returns it.
CMatrix2D Local(CDisplayObject& object, const CMatrix2D& parent = CMatrix2D()) {
  object.Update(parent, 255);
  return object.GetLocalMatrix();
}

void ExpectMaps(const CMatrix2D& m, float x, float y, float ex, float ey) {
  float ox, oy;
  m.TransformPoint(x, y, ox, oy);
  EXPECT_NEAR(ox, ex, 1e-3) << "x of (" << x << ", " << y << ")";
  EXPECT_NEAR(oy, ey, 1e-3) << "y of (" << x << ", " << y << ")";
}

TEST(DisplayObjectTest, TransformWorksAboutTheAnchor) {
  struct CCase {
    const char* name;
    std::function<void(CDisplayObject&)> set;
    float x, y, ex, ey;
  };
  // Object at (100, 50) with its anchor at (10, 5): the anchor point always
  // lands at (110, 55), whatever the scale, rotation and mirroring.
  const CCase cases[] = {
      {"plain translation", [](CDisplayObject&) {}, 0, 0, 100, 50},
      {"anchor fixed under rotation", [](CDisplayObject& o) { o.SetRotate(90); }, 10, 5, 110, 55},
      {"rotate 90 turns x into y", [](CDisplayObject& o) { o.SetRotate(90); }, 20, 5, 110, 65},
      {"scale 200% about the anchor", [](CDisplayObject& o) { o.SetXScale(2 * kScaleOne); }, 0, 0, 90, 50},
      {"reversex mirrors about the anchor", [](CDisplayObject& o) { o.SetReverseX(true); }, 0, 0, 120, 50},
      {"reversey mirrors about the anchor", [](CDisplayObject& o) { o.SetReverseY(true); }, 0, 0, 100, 60},
      {"scale then rotate",
       [](CDisplayObject& o) {
         // The point's offset from the anchor, (0, 10), halves to (0, 5), and turning by -90 makes
         // it (5, 0), landing at (115, 55). This shows scale is applied before rotation.
         o.SetRotate(-90);
         o.SetYScale(kScaleOne / 2);
       },
       10, 15, 115, 55},
  };
  // With the anchor at (10, 5), an x scale of 2 moves (0, 0) from 10 left of the anchor to 20
  // left, which is x 90. Mirroring x puts it 10 right instead, at x 120.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDisplayObject object;
    object.SetLeft(100);
    object.SetTop(50);
    object.SetAnchorX(10);
    object.SetAnchorY(5);
    c.set(object);
    ExpectMaps(Local(object), c.x, c.y, c.ex, c.ey);
  }
}

TEST(DisplayObjectTest, ParentMatrixComesFirst) {
  CDisplayObject object;
  object.SetLeft(10);
  CMatrix2D parent;
  parent.Translate(1000, 0);
  parent.Scale(2, 2);
  // (1, 1) becomes (11, 1) from the object's own left. The parent then scales it to (22, 2) and
  // translates it to (1022, 2).
  ExpectMaps(Local(object, parent), 1, 1, 1022, 2);
}

TEST(DisplayObjectTest, SettersMarkDirtyBitsOnlyOnChange) {
  struct CCase {
    const char* name;
    std::function<void(CDisplayObject&)> set;
    int32_t expected;
  };
  const CCase cases[] = {
      {"left", [](CDisplayObject& o) { o.SetLeft(5); }, kDirtyMatrix},
      {"top", [](CDisplayObject& o) { o.SetTop(5); }, kDirtyMatrix},
      {"anchorx", [](CDisplayObject& o) { o.SetAnchorX(5); }, kDirtyMatrix},
      {"anchory", [](CDisplayObject& o) { o.SetAnchorY(5); }, kDirtyMatrix},
      {"xscale", [](CDisplayObject& o) { o.SetXScale(2 * kScaleOne); }, kDirtyMatrix | kDirtyGeometry},
      {"yscale", [](CDisplayObject& o) { o.SetYScale(2 * kScaleOne); }, kDirtyMatrix | kDirtyGeometry},
      {"rotate", [](CDisplayObject& o) { o.SetRotate(45); }, kDirtyMatrix | kDirtyGeometry},
      {"reversex", [](CDisplayObject& o) { o.SetReverseX(true); }, kDirtyMatrix | kDirtyGeometry},
      {"reversey", [](CDisplayObject& o) { o.SetReverseY(true); }, kDirtyMatrix | kDirtyGeometry},
      {"clip", [](CDisplayObject& o) { o.SetClip(CRect(0, 0, 5, 5, true)); }, kDirtyGeometry},
      {"layermode colour key", [](CDisplayObject& o) { o.SetLayerMode(kLayerModeColorKey); }, kDirtyColorKey},
      {"layermode add", [](CDisplayObject& o) { o.SetLayerMode(kLayerModeAdd); }, 0},
      {"alpha", [](CDisplayObject& o) { o.SetAlpha(100); }, 0},
      {"visible", [](CDisplayObject& o) { o.SetVisible(true); }, 0},
      {"same left", [](CDisplayObject& o) { o.SetLeft(0); }, 0},
      {"same rotation modulo 360", [](CDisplayObject& o) { o.SetRotate(360); }, 0},
      {"same clip by edges", [](CDisplayObject& o) { o.SetClip(CRect()); }, 0},
  };
  // Rotate 360 stores 0 and CRect() matches the default clip, so neither counts as a change.
  // Position and anchor changes leave kDirtyGeometry clear.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDisplayObject object;
    EXPECT_EQ(object.GetDirtyFlags(), kDirtyMatrix | kDirtyGeometry) << "a new object is dirty";
    // A draw pass clears the bits, so each case starts from zero and sees only what its setter
    // marks.
    object.Draw(CMatrix2D(), 255);
    ASSERT_EQ(object.GetDirtyFlags(), 0);
    c.set(object);
    EXPECT_EQ(object.GetDirtyFlags(), c.expected);
  }
}

TEST(DisplayObjectTest, DirtyFlagsReadZeroWhenNotDrawn) {
  CDisplayObject object;
  object.SetLeft(3);
  object.SetAlpha(0);
  // Alpha 0, visible false and x scale 0 each leave the object undrawn. The flags then read 0 even
  // though SetLeft changed a value.
  EXPECT_EQ(object.GetDirtyFlags(), 0);
  object.SetAlpha(1);
  object.SetVisible(false);
  EXPECT_EQ(object.GetDirtyFlags(), 0);
  object.SetVisible(true);
  object.SetXScale(0);
  EXPECT_EQ(object.GetDirtyFlags(), 0);
}

TEST(DisplayObjectTest, RotationKeepsTheSignOfTheRemainder) {
  CDisplayObject object;
  // A negative input keeps its sign, so -450 stores -90 rather than 270, while 450 stores 90.
  for (auto [in, stored] : {std::pair{450, 90}, {-90, -90}, {-450, -90}, {720, 0}, {359, 359}}) {
    object.SetRotate(in);
    EXPECT_EQ(object.GetRotate(), stored) << in;
  }
}

TEST(DisplayObjectTest, PassesSkipHiddenAndFlatObjects) {
  CProbe probe;
  probe.SetAlpha(128);
  probe.Update(CMatrix2D(), 255);
  probe.Draw(CMatrix2D(), 127.5f);
  ASSERT_EQ(probe.calls.size(), 2u);
  EXPECT_FLOAT_EQ(probe.calls[0].alpha, 128);
  // The draw hook gets the object's alpha times the parent's over 255: 128 * 127.5 / 255 = 64.
  EXPECT_FLOAT_EQ(probe.calls[1].alpha, 64);

  probe.calls.clear();
  probe.SetAlpha(0);
  probe.Update(CMatrix2D(), 255);
  probe.Draw(CMatrix2D(), 255);
  EXPECT_EQ(probe.calls.size(), 1u) << "transparent objects are updated but not drawn";

  probe.calls.clear();
  probe.SetAlpha(255);
  probe.SetVisible(false);
  probe.Update(CMatrix2D(), 255);
  probe.Draw(CMatrix2D(), 255);
  EXPECT_TRUE(probe.calls.empty());

  probe.SetVisible(true);
  // A zero or negative x scale skips both passes, so the probe stays empty for each value.
  for (int32_t scale : {0, -kScaleOne}) {
    probe.SetXScale(scale);
    probe.Update(CMatrix2D(), 255);
    probe.Draw(CMatrix2D(), 255);
    EXPECT_TRUE(probe.calls.empty()) << scale;
  }
}

TEST(DisplayObjectTest, ParentChangesReachTheDrawPass) {
  CProbe probe;
  // The first draw clears the new object's dirty bits, so later calls show only what the parent
  // changes cause.
  probe.Draw(CMatrix2D(), 255);
  probe.calls.clear();

  CMatrix2D moved;
  moved.Translate(5, 0);
  probe.Update(moved, 255);
  probe.Draw(moved, 255);
  ASSERT_EQ(probe.calls.size(), 2u);
  EXPECT_EQ(probe.calls[0].dirty, kDirtyMatrix) << "a moved parent only moves the matrix";
  EXPECT_FLOAT_EQ(probe.calls[1].local.m02, 5);
  EXPECT_EQ(probe.calls[1].dirty & kDirtyGeometry, 0);

  probe.calls.clear();
  CMatrix2D turned = moved;
  // A turned parent also marks geometry, and Update leaves that bit set for the following Draw to
  // see.
  turned.Rotate(0.5f);
  probe.Update(turned, 255);
  probe.Draw(turned, 255);
  ASSERT_EQ(probe.calls.size(), 2u);
  EXPECT_EQ(probe.calls[0].dirty, kDirtyMatrix | kDirtyGeometry);
  EXPECT_NE(probe.calls[1].dirty & kDirtyGeometry, 0) << "the draw after the update still rebuilds";
  probe.calls.clear();
  probe.Draw(turned, 255);
  EXPECT_EQ(probe.calls[0].dirty, 0) << "cleared by the draw";
}

}  // namespace
}  // namespace corvane

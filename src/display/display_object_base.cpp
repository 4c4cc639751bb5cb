#include "display/display_object_base.h"

#include <cfloat>

namespace corvane {

std::shared_ptr<IDisplayObject> CDisplayObject::Clone(bool withState) const {
  if (!withState) return std::make_shared<CDisplayObject>();
  auto copy = std::make_shared<CDisplayObject>(*this);
  // A copy has no prepared image anywhere yet.
  copy->flags |= kDirtyMatrix | kDirtyGeometry;
  return copy;
}

int32_t CDisplayObject::GetDirtyFlags() const {
  bool drawn = xscale > 0 && yscale > 0 && alpha > 0 && visible;
  return drawn ? flags : 0;
}

void CDisplayObject::SetRotate(int32_t value) {
  Change(rotate, value % 360, DisplayPropertyNamed("rotate").dirty);  // C remainder: -90 stays -90
}

void CDisplayObject::SetLayerMode(int32_t value) {
  if (value == layermode) return;
  layermode = value;
  // Leaving the colour-key mode needs nothing prepared again.
  if (value == kLayerModeColorKey) flags |= DisplayPropertyNamed("layermode").dirty;
}

void CDisplayObject::ApplyTransform(CMatrix2D& m) {
  // Steps that are exact identities (no rotation, scale 1, anchor 0) are
  // skipped: the result is the same and most layers only move.
  m.Translate(static_cast<float>(left), static_cast<float>(top));
  bool anchored = anchorx != 0 || anchory != 0;
  if (anchored) m.Translate(static_cast<float>(anchorx), static_cast<float>(anchory));
  if (rotate != 0) m.Rotate(static_cast<float>(rotate) / 180.0f * 3.1415927f);
  if (xscale != kScaleOne || yscale != kScaleOne)
    m.Scale(static_cast<float>(xscale) / 65536.0f, static_cast<float>(yscale) / 65536.0f);
  if (reversex) m.Scale(-1.0f, 1.0f);
  if (reversey) m.Scale(1.0f, -1.0f);
  if (anchored) m.Translate(static_cast<float>(-anchorx), static_cast<float>(-anchory));
}

void CDisplayObject::RecomputeLocal() {
  local = cachedParent;
  ApplyTransform(local);
  flags &= ~kDirtyMatrix;
}

void CDisplayObject::Render(const CMatrix2D& parent, float parentAlpha, bool drawing) {
  // Zero or negative scale: nothing is updated, drawn or hit.
  if (xscale < 1 || yscale < 1) return;
  // A moved parent only needs a new matrix; a rotated or scaled one also
  // invalidates any prepared transformed image. The bits stay in flags so
  // that the draw pass after an update pass still sees the geometry change.
  if (!parent.Equals(cachedParent)) {
    flags |= parent.LinearEquals(cachedParent) ? kDirtyMatrix : (kDirtyMatrix | kDirtyGeometry);
    cachedParent = parent;
  }
  int32_t f = flags;
  if (f & kDirtyMatrix) RecomputeLocal();
  if (!visible) return;
  float a = static_cast<float>(alpha) * parentAlpha / 255.0f;
  if (!drawing) {
    OnUpdate(local, a, f);
  } else if (a >= FLT_EPSILON) {
    OnDraw(local, a, f);
    flags &= ~kDirtyGeometry;
  }
}

}  // namespace corvane

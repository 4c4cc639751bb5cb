#pragma once
// The property-holding display object. Subclasses hook OnUpdate/OnDraw, which
// receive the object's local matrix (parent matrix x own transform), its
// effective alpha and the dirty bits of this pass.
#include "display/display_property_table.h"

namespace corvane {

class CDisplayObject : public virtual IDisplayObject {
 public:
  CDisplayObject() = default;
  CDisplayObject(const CDisplayObject&) = default;
  CDisplayObject& operator=(const CDisplayObject&) = default;
  ~CDisplayObject() override = default;

  int32_t GetX() const override { return left; }
  int32_t GetY() const override { return top; }
  // A plain object has no image and so no size.
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  int32_t GetRight() const override { return 0; }
  int32_t GetBottom() const override { return 0; }

  std::shared_ptr<IDisplayObject> Clone(bool withState) const override;
  void Update(const CMatrix2D& parent, float parentAlpha) override { Render(parent, parentAlpha, false); }
  void Draw(const CMatrix2D& parent, float parentAlpha) override { Render(parent, parentAlpha, true); }

  int32_t GetAlpha() const override { return alpha; }
  int32_t GetAnchorX() const override { return anchorx; }
  int32_t GetAnchorY() const override { return anchory; }
  int32_t GetXScale() const override { return xscale; }
  int32_t GetYScale() const override { return yscale; }
  int32_t GetRotate() const override { return rotate; }
  bool GetReverseX() const override { return reversex; }
  bool GetReverseY() const override { return reversey; }
  CRect GetClip() const override { return clip; }
  int32_t GetLayerMode() const override { return layermode; }
  bool GetVisible() const override { return visible; }
  int32_t GetDirtyFlags() const override;

  void SetLeft(int32_t value) override { Change(left, value, DisplayPropertyNamed("left").dirty); }
  void SetTop(int32_t value) override { Change(top, value, DisplayPropertyNamed("top").dirty); }
  void SetAlpha(int32_t value) override { Change(alpha, value, DisplayPropertyNamed("alpha").dirty); }
  void SetAnchorX(int32_t value) override { Change(anchorx, value, DisplayPropertyNamed("anchorx").dirty); }
  void SetAnchorY(int32_t value) override { Change(anchory, value, DisplayPropertyNamed("anchory").dirty); }
  void SetXScale(int32_t value) override { Change(xscale, value, DisplayPropertyNamed("xscale").dirty); }
  void SetYScale(int32_t value) override { Change(yscale, value, DisplayPropertyNamed("yscale").dirty); }
  void SetRotate(int32_t value) override;
  void SetReverseX(bool value) override { Change(reversex, value, DisplayPropertyNamed("reversex").dirty); }
  void SetReverseY(bool value) override { Change(reversey, value, DisplayPropertyNamed("reversey").dirty); }
  void SetClip(const CRect& value) override { Change(clip, value, DisplayPropertyNamed("clip").dirty); }
  void SetLayerMode(int32_t value) override;
  void SetVisible(bool value) override { Change(visible, value, DisplayPropertyNamed("visible").dirty); }

  // Applies the own transform to m: scaled, mirrored and rotated about the
  // anchor, with the anchor landing at (left + anchorx, top + anchory).
  virtual void ApplyTransform(CMatrix2D& m);
  // The shared body of both passes.
  virtual void Render(const CMatrix2D& parent, float parentAlpha, bool drawing);
  virtual void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {}
  virtual void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {}

  const CMatrix2D& GetLocalMatrix() const { return local; }

 protected:
  // Recomputes the local matrix from the parent seen last, so a position
  // changed during the update pass (dragging) shows in the same frame.
  void RecomputeLocal();
  void MarkDirty(int32_t bits) { flags |= bits; }

 private:
  // A change stores the value and marks the property's dirty bits; setting
  // the value it already has marks nothing.
  template <class T>
  void Change(T& field, const T& value, int32_t dirty) {
    if (value == field) return;
    field = value;
    flags |= dirty;
  }

  int32_t left = 0;
  int32_t top = 0;
  int32_t alpha = 255;
  int32_t anchorx = 0;
  int32_t anchory = 0;
  int32_t xscale = kScaleOne;
  int32_t yscale = kScaleOne;
  int32_t rotate = 0;
  bool reversex = false;
  bool reversey = false;
  CRect clip;
  int32_t layermode = kLayerModeNormal;
  bool visible = true;
  int32_t flags = kDirtyMatrix | kDirtyGeometry;
  CMatrix2D local;
  CMatrix2D cachedParent;
};

}  // namespace corvane

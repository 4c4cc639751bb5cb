#pragma once
// The interface of everything in the display tree: a rectangle (position and
// untransformed image size) plus the transform and blend properties, an
// update pass (transforms and pointer events) and a draw pass.
#include <cstdint>
#include <memory>

#include "base/matrix2d.h"
#include "base/rect.h"

namespace corvane {

// Dirty bits of a display object.
enum EDirtyFlag : int32_t {
  kDirtyMatrix = 1,    // the local matrix must be recomputed
  kDirtyGeometry = 2,  // scale, rotation, mirroring, clip, image or mask changed
  kDirtyColorKey = 4,  // the colour-key state changed
};

// Blend modes of the layermode property.
enum ELayerMode : int32_t {
  kLayerModeNormal = 0,
  kLayerModeAdd = 1,
  kLayerModeMultiply = 2,
  kLayerModeColorKey = 3,
  kLayerModeScreen = 4,
};

// Scale 1.0 in 16.16 fixed point.
inline constexpr int32_t kScaleOne = 65536;

class IDisplayObject : public IRect {
 public:
  ~IDisplayObject() override = default;

  // A new object of the same class: with withState a copy of its properties
  // and content, else a fresh one.
  virtual std::shared_ptr<IDisplayObject> Clone(bool withState) const = 0;
  // parentAlpha is 0-255; the root is given 255.
  virtual void Update(const CMatrix2D& parent, float parentAlpha) = 0;
  virtual void Draw(const CMatrix2D& parent, float parentAlpha) = 0;

  virtual int32_t GetAlpha() const = 0;
  virtual int32_t GetAnchorX() const = 0;
  virtual int32_t GetAnchorY() const = 0;
  virtual int32_t GetXScale() const = 0;
  virtual int32_t GetYScale() const = 0;
  virtual int32_t GetRotate() const = 0;
  virtual bool GetReverseX() const = 0;
  virtual bool GetReverseY() const = 0;
  virtual CRect GetClip() const = 0;
  virtual int32_t GetLayerMode() const = 0;
  virtual bool GetVisible() const = 0;
  // The dirty bits when the object would be drawn at all, else 0.
  virtual int32_t GetDirtyFlags() const = 0;

  virtual void SetLeft(int32_t value) = 0;
  virtual void SetTop(int32_t value) = 0;
  virtual void SetAlpha(int32_t value) = 0;
  virtual void SetAnchorX(int32_t value) = 0;
  virtual void SetAnchorY(int32_t value) = 0;
  virtual void SetXScale(int32_t value) = 0;
  virtual void SetYScale(int32_t value) = 0;
  // Degrees, kept modulo 360 with the sign of the value.
  virtual void SetRotate(int32_t value) = 0;
  virtual void SetReverseX(bool value) = 0;
  virtual void SetReverseY(bool value) = 0;
  virtual void SetClip(const CRect& value) = 0;
  virtual void SetLayerMode(int32_t value) = 0;
  virtual void SetVisible(bool value) = 0;
};

}  // namespace corvane

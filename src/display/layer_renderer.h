#pragma once
// The backend side of drawing an image layer: the layer computes its local
// matrix, effective alpha and dirty bits in the draw pass and hands itself
// to the renderer context it was created with.
#include <cstdint>

#include "base/matrix2d.h"

namespace corvane {

class CLayer;

class ILayerRenderer {
 public:
  virtual ~ILayerRenderer() = default;
  // alpha is the effective opacity 0-255; dirty carries kDirtyGeometry when
  // a prepared transformed image must be rebuilt, kDirtyColorKey when the
  // colour key changed.
  virtual void DrawLayer(CLayer& layer, const CMatrix2D& local, float alpha, int32_t dirty) = 0;
};

}  // namespace corvane

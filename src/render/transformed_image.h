#pragma once
// The software renderer's picture of one image layer: the layer's image as
// it lands on the target under the layer's matrix. A layer that is only
// moved is drawn straight from its image; a scaled, rotated, mirrored or
// masked one from a prepared copy, resampled once and reused while only
// the layer's position changes. The copy is kept in the layer as its
// backend state.
#include <cstdint>
#include <memory>
#include <vector>

#include "display/image_layer.h"
#include "base/matrix2d.h"
#include "base/rect.h"
#include "render/software_surface.h"

namespace corvane {

// The columns [begin, end) of one row of the prepared copy that show the
// image; the rest of the row lies outside it and is not drawn (so a rotated
// opaque image gets no black corners).
struct CCoverageSpan {
  int32_t begin = 0;
  int32_t end = 0;
};

// What the blit reads: a window of pixels and where it lands on the target.
struct CImageWindow {
  ISurface* pixels = nullptr;  // the prepared copy, or the layer's own image
  int32_t sourceX = 0;         // top-left pixel of the window in pixels
  int32_t sourceY = 0;
  int64_t left = 0;  // where that pixel lands on the target
  int64_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  // One span per row of pixels (indexed by the row in pixels, columns in
  // pixels' coordinates); null when every pixel of the window shows.
  const CCoverageSpan* spans = nullptr;
  // Format-1 pixels without a mask: the alpha byte means nothing.
  bool opaque = false;
};

// The part of an image a layer shows: the clip rectangle (or the whole
// image), and within it the pixels that really exist, since a clip may
// reach past the image.
struct CSourceBounds {
  int64_t clipX = 0;  // origin of the clip rectangle in image pixels
  int64_t clipY = 0;
  int32_t width = 0;  // size of the clip rectangle
  int32_t height = 0;
  int32_t x0 = 0;  // readable image pixels [x0, x1) x [y0, y1)
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
};

class CTransformedImage : public ILayerBackendState {
 public:
  // Brings the picture up to date for drawing the layer with its local
  // matrix into a target of the given size, and describes what to blit.
  // Returns true when nothing of the layer shows (no image, a format-0
  // image, an empty source, a singular matrix, or off the target).
  bool Prepare(const CLayer& layer, const CMatrix2D& local, int32_t dirty, int32_t targetWidth,
               int32_t targetHeight, CImageWindow& out);

  // Drops the copy (the image's geometry changed while nothing was drawn).
  void Discard() { hasCopy = false; }

  // The prepared copy, null while the layer is drawn straight from its image.
  const CSurface* GetCopy() const { return hasCopy ? copy.get() : nullptr; }
  // How many times a copy was resampled (tests check reuse).
  uint64_t GetBuildCount() const { return buildCount; }

 private:
  bool IsStale(const CLayer& layer, const CMatrix2D& local, int32_t dirty) const;
  void Remember(const CLayer& layer, const CMatrix2D& local);
  // Resamples the part of the transformed image that falls on region.
  bool Build(const CLayer& layer, const CMatrix2D& local, const CSourceBounds& source, int64_t regionLeft,
             int64_t regionTop, int32_t regionWidth, int32_t regionHeight);

  std::unique_ptr<CSurface> copy;
  bool hasCopy = false;
  std::vector<CCoverageSpan> spans;
  // What the copy was made from.
  std::weak_ptr<ISurface> builtImage;
  std::weak_ptr<ISurface> builtMask;
  CRect builtClip;
  CMatrix2D builtMatrix;
  // The copy's top-left corner relative to the screen rectangle it was
  // built for; non-zero or smaller than that rectangle when the copy holds
  // only the part that was on the target.
  int64_t offsetX = 0;
  int64_t offsetY = 0;
  bool cropped = false;
  uint64_t buildCount = 0;
};

}  // namespace corvane

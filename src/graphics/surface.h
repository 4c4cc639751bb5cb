#pragma once
// An image in memory (or on the graphics card, behind the same interface).
// Loaders fill surfaces, the surface cache keeps them, layers hold them and
// renderers draw them. Direct pixel access (GetLine, GetPixel, Fill, Clear)
// is valid only between Lock and Unlock; card-resident surfaces need that.
#include <cstddef>
#include <cstdint>

#include "base/geometry.h"
#include "base/rect.h"
#include "graphics/pixel_format.h"

namespace corvane {

// Init flag: a surface that a renderer can draw into.
inline constexpr int kSurfaceRenderTarget = 1;
// Init flag: the caller writes every byte of every row next (decoders), so
// the new pixels need not be cleared first. The flag is not stored.
inline constexpr int kSurfaceOverwrite = 2;

class ISurface : public ISize {
 public:
  ~ISurface() override = default;

  // (Re)allocates the surface, replacing any pixels it held. Returns true on
  // failure: invalid format, a side of 0 or less or above kMaxSurfaceSide
  // (the surface is left as it was), or no memory (left empty).
  virtual bool Init(int32_t width, int32_t height, int format, int flags) = 0;
  virtual int GetFormat() const = 0;
  // 1 for format 0, else 4.
  virtual int GetBytesPerPixel() const = 0;
  // Bytes from one row to the next.
  virtual size_t GetPitch() const = 0;
  // Bytes per pixel x width x height.
  virtual size_t GetByteSize() const = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Unlock after writing only inside changed (clipped to the surface): a
  // card-resident copy then refreshes just that part.
  virtual void UnlockArea(const CRect& changed) { Unlock(); }
  // Address of row y; null when there is no pixel memory or y is outside.
  virtual uint8_t* GetLine(int32_t y) = 0;
  // The pixel as the byte (format 0) or the 32-bit word; format 1 pixels
  // always read with alpha 255. -1 when the point lies outside or the row
  // has no memory (a 64-bit result, so opaque white is not mistaken for -1).
  virtual int64_t GetPixel(const IPoint& point) = 0;
  // Sets every pixel to value (its low byte for format 0; format 1 stores
  // alpha 255 whatever value says).
  virtual void Fill(uint32_t value) = 0;
  // Sets every byte of every row to 0.
  virtual void Clear() = 0;
};

}  // namespace corvane

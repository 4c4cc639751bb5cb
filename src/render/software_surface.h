#pragma once
// The software surface: pixels in an owned heap buffer, top row first,
// pitch = width x bytes per pixel. Lock and Unlock do nothing.
#include <memory>

#include "graphics/surface.h"
#include "graphics/surface_factory.h"

namespace corvane {

// Gives a pixel block back with the size it was made with.
struct CPixelBlockFree {
  size_t bytes = 0;
  void operator()(uint8_t* block) const;
};
using COwnedPixels = std::unique_ptr<uint8_t, CPixelBlockFree>;

class CSurface : public ISurface {
 public:
  CSurface() = default;
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  // New pixels are zero, except that format 1 starts as opaque black so its
  // alpha byte is 255 in memory too; with kSurfaceOverwrite they are left
  // for the caller to write.
  bool Init(int32_t width, int32_t height, int format, int flags) override;
  int GetFormat() const override { return format; }
  int GetBytesPerPixel() const override { return BytesPerPixel(format); }
  size_t GetPitch() const override { return pitch; }
  size_t GetByteSize() const override { return pitch * static_cast<size_t>(height); }
  void Lock() override {}
  void Unlock() override {}
  uint8_t* GetLine(int32_t y) override;
  int64_t GetPixel(const IPoint& point) override;
  void Fill(uint32_t value) override;
  void Clear() override;

  int GetFlags() const { return flags; }

 protected:
  // For subclasses whose pixel memory belongs to someone else (a window
  // back buffer): the surface addresses memory but never frees it. Passing
  // null empties the surface.
  void UseExternalPixels(uint8_t* memory, int32_t width, int32_t height, int format);

 private:
  void Reset();

  COwnedPixels owned;
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int format = kPixelFormatArgb;
  int flags = 0;
  size_t pitch = 0;
};

// Makes software surfaces: the factory of the software renderer and of
// images decoded outside any renderer.
class CSurfaceFactory : public ISurfaceFactory {
 public:
  std::shared_ptr<ISurface> Create() override;
};

}  // namespace corvane

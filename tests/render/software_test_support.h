#pragma once
// Helpers for the software renderer tests: images from pixel lists, a
// renderer with a painted back buffer, and layers drawn with a given matrix.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "display/image_layer.h"
#include "render/software_renderer.h"
#include "render/software_surface.h"

namespace corvane::testing {

// A width x height image whose pixels are given row by row as 0xAARRGGBB
// words (or bytes for format 0).
inline std::shared_ptr<CSurface> ImageOf(int32_t width, int32_t height, int format,
                                         const std::vector<uint32_t>& pixels) {
  auto surface = std::make_shared<CSurface>();
  surface->Init(width, height, format, 0);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = surface->GetLine(y);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v = pixels[static_cast<size_t>(y * width + x)];
      if (format == kPixelFormat8)
        row[x] = static_cast<uint8_t>(v);
      else
        std::memcpy(row + x * 4, &v, 4);
    }
  }
  return surface;
}

inline uint32_t PixelAt(ISurface& surface, int32_t x, int32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, surface.GetLine(y) + x * 4, 4);
  return v;
}

inline void SetPixel(ISurface& surface, int32_t x, int32_t y, uint32_t v) {
  std::memcpy(surface.GetLine(y) + x * 4, &v, 4);
}

inline uint32_t Rgb(uint32_t v) { return v & 0xFFFFFFu; }

struct CSoftwareRig {
  explicit CSoftwareRig(int32_t width = 32, int32_t height = 24) { renderer->Init(width, height); }

  std::shared_ptr<CLayer> NewLayer(std::shared_ptr<ISurface> image) {
    auto layer = std::make_shared<CLayer>(renderer, nullptr);
    layer->SetSurface(std::move(image));
    return layer;
  }
  void Paint(uint32_t argb) { renderer->GetBackBuffer().Fill(argb); }
  uint32_t At(int32_t x, int32_t y) { return PixelAt(renderer->GetBackBuffer(), x, y); }
  // Draws through the layer's own draw pass (its properties make the matrix).
  void DrawPass(CLayer& layer) { layer.Draw(CMatrix2D(), 255.0f); }

  std::shared_ptr<CSoftwareRenderer> renderer = std::make_shared<CSoftwareRenderer>(nullptr);
};

}  // namespace corvane::testing

#pragma once
// JPEG through libjpeg(-turbo): colour images become format 1, grey images
// format 0, and a colour image paired with a grey alpha image (movie frames)
// format 2.
#include <string>
#include <vector>

#include "graphics/graphic_loader.h"

namespace corvane {

class CJpg : public IGraphicLoader {
 public:
  void GetExtensions(std::vector<std::string>& out) const override;
  // Reads the rest of the file into memory and decodes it without alpha.
  bool Load(ISurface& surface, CFile& file) override;
  // Decodes data (must start with FF D8) into surface. With alpha data, that
  // single-component image of the same width and height becomes byte 3 of
  // every pixel; an alpha image of another size or component count fails the
  // decode. The surface keeps its memory when it already has the decoded
  // size and format, so movie frames decode without reallocating. Returns
  // true on failure.
  bool Decode(ISurface& surface, const uint8_t* data, size_t length, const uint8_t* alpha, size_t alphaLength);

 private:
  bool DecodeAlphaPlane(const uint8_t* alpha, size_t alphaLength, int32_t& width, int32_t& height);

  std::vector<uint8_t> alphaPlane;  // grows, never shrinks
  std::vector<uint8_t*> rows;       // reused row table
  std::string fileBytes;            // reused by Load
};

}  // namespace corvane

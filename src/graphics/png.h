#pragma once
// PNG through libpng: every colour type and bit depth decodes into one of the
// three surface formats; surfaces are written back as 8-bit PNG with tEXt
// chunks (screenshots, save thumbnails).
#include <map>
#include <string>
#include <vector>

#include "graphics/graphic_loader.h"

namespace corvane {

using CPngTextMap = std::map<std::string, std::string>;

class CPng : public IGraphicLoader {
 public:
  void GetExtensions(std::vector<std::string>& out) const override;
  // Grey -> format 0; RGB and palette without tRNS -> format 1; palette with
  // tRNS, grey + alpha and RGBA -> format 2. 16-bit samples keep their high
  // byte. Images wider or taller than kMaxSurfaceSide are refused before
  // any pixel is decoded.
  bool Load(ISurface& surface, CFile& file) override;

  // Encodes the locked surface as PNG into out (replacing its content): no
  // row filtering, the given zlib level (-1 = zlib's default), bit depth 8;
  // format 0 as grey, 1 as RGB, 2 as RGBA. Each text entry becomes an
  // uncompressed tEXt chunk before the image data; keywords must be 1-79
  // bytes. Returns true on failure.
  bool Save(ISurface& surface, std::string& out, int compressionLevel, const CPngTextMap& text);
  bool Save(ISurface& surface, std::string& out, int compressionLevel) {
    return Save(surface, out, compressionLevel, CPngTextMap());
  }

  // The tEXt, zTXt and iTXt chunks of the last PNG read (keyword -> text).
  const CPngTextMap& GetTextChunks() const { return textChunks; }

 private:
  CPngTextMap textChunks;
  std::vector<uint8_t*> rows;  // reused row table
};

}  // namespace corvane

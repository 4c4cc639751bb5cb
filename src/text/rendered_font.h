#pragma once
// A pre-rendered font: glyph images drawn ahead of time, one file per face
// and size (face_size.rft), decoded by the image loaders one glyph at a
// time.
#include <memory>
#include <string>

#include "base/file.h"
#include "graphics/graphic_loaders.h"
#include "render/software_surface.h"
#include "text/font.h"

namespace corvane {

class CRenderedFont : public CFont {
 public:
  CRenderedFont(std::shared_ptr<CGraphicLoaders> loaders, std::shared_ptr<CFileFactory> files)
      : loaders(std::move(loaders)), files(std::move(files)) {}

  std::shared_ptr<CFont> CreateClosed() const override { return std::make_shared<CRenderedFont>(loaders, files); }
  bool Open(const std::string& face, int fontCharset, uint8_t size, bool bold, bool italic) override;
  bool Rasterize(int code, CGlyphBitmap& out) override;

  const std::string& GetFileName() const { return fileName; }
  bool IsColour() const { return colour32; }

 private:
  std::shared_ptr<CGraphicLoaders> loaders;
  std::shared_ptr<CFileFactory> files;
  std::string fileName;
  bool colour32 = false;
  CSurface glyphImage;
};

}  // namespace corvane

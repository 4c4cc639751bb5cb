#pragma once
// Pages of glyph cells. Cells are packed left to right in rows, one pixel
// apart; a full page is replaced by a new one and lives on as long as the
// cells handed out from it. Cells are never freed: each glyph is drawn once
// a run.
#include <cstdint>
#include <memory>

#include "graphics/surface_factory.h"
#include "text/glyph_source.h"

namespace corvane {

inline constexpr int32_t kGlyphAtlasSide = 512;

class CGlyphAtlas {
 public:
  CGlyphAtlas(std::shared_ptr<ISurfaceFactory> surfaces, int32_t width = kGlyphAtlasSide,
              int32_t height = kGlyphAtlasSide);

  // A w x h cell, fully transparent. A cell larger than a page gets a
  // surface of its own. Empty when no surface can be made.
  CClippedSurface Allocate(int32_t w, int32_t h);

  const std::shared_ptr<ISurface>& CurrentPage() const { return page; }
  int32_t GetCursorX() const { return cursorX; }
  int32_t GetCursorY() const { return cursorY; }
  int32_t GetRowHeight() const { return rowHeight; }

 private:
  std::shared_ptr<ISurface> NewSurface(int32_t w, int32_t h) const;

  std::shared_ptr<ISurfaceFactory> surfaces;
  int32_t width;
  int32_t height;
  std::shared_ptr<ISurface> page;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t rowHeight = 0;
};

}  // namespace corvane

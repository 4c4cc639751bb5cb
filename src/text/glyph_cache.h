#pragma once
// The process-wide cells of every glyph drawn so far, and the atlas of each
// size class (sizes 0-7, 8-15, ...). Each distinct (face, colours, style,
// size, character) is rasterised and drawn once a run; afterwards it costs
// one lookup. Atlases and cells belong to the surface factory that made
// them, so renderers of two kinds in one process never share a surface.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "graphics/surface_factory.h"
#include "text/glyph_atlas.h"
#include "text/glyph_source.h"

namespace corvane {

struct CGlyphKey {
  uint64_t surfaces = 0;  // CGlyphCache::FactoryId
  std::string face;
  int32_t color = 0;
  int32_t shadowColor = 0;
  int32_t outlineColor = 0;
  // charset << 40 | ((style flags << 8 | size) << 16) | code
  uint64_t styleSizeCode = 0;

  bool operator==(const CGlyphKey&) const = default;
};

struct CGlyphKeyHash {
  size_t operator()(const CGlyphKey& k) const;
};

class CGlyphCache {
 public:
  static CGlyphCache& Instance();

  // A number for a surface factory, the same while it lives. A factory made
  // at the address of one that is gone gets a new number, so it never sees
  // cells whose surfaces belong to a renderer that no longer exists.
  uint64_t FactoryId(const std::shared_ptr<ISurfaceFactory>& surfaces);
  // Null when the glyph has not been drawn yet.
  const CClippedSurface* Find(const CGlyphKey& key) const;
  void Insert(const CGlyphKey& key, const CClippedSurface& cell) { cells[key] = cell; }
  // The atlas of a size class for a factory, made on first use.
  CGlyphAtlas& Atlas(const std::shared_ptr<ISurfaceFactory>& surfaces, int sizeClass);
  size_t Size() const { return cells.size(); }

 private:
  std::unordered_map<CGlyphKey, CClippedSurface, CGlyphKeyHash> cells;
  std::map<std::pair<uint64_t, int>, std::unique_ptr<CGlyphAtlas>> atlases;
  std::map<const ISurfaceFactory*, std::pair<std::weak_ptr<ISurfaceFactory>, uint64_t>> factories;
  uint64_t nextFactoryId = 1;
};

}  // namespace corvane

/*
 * Hashes glyph keys and keeps the process-wide cells, the atlases keyed by factory number and size
 * class, and the table that numbers factories. FactoryId drops a dead factory's atlases before
 * renumbering its address, so Atlas never hands out one from a destroyed renderer.
 */
#include "text/glyph_cache.h"

#include <functional>

namespace corvane {

size_t CGlyphKeyHash::operator()(const CGlyphKey& k) const {
  size_t h = std::hash<std::string>()(k.face);
  // Each field is folded into h in turn, so equal values in different fields hash differently.
  auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(k.surfaces);
  mix(static_cast<uint32_t>(k.color));
  mix((static_cast<uint64_t>(static_cast<uint32_t>(k.shadowColor)) << 32) | static_cast<uint32_t>(k.outlineColor));
  mix(k.styleSizeCode);
  return h;
}

CGlyphCache& CGlyphCache::Instance() {
  // Lives until the process ends, like the atlas surfaces it keeps.
  static CGlyphCache* instance = new CGlyphCache();
  return *instance;
}

const CClippedSurface* CGlyphCache::Find(const CGlyphKey& key) const {
  auto it = cells.find(key);
  return it == cells.end() ? nullptr : &it->second;
}

uint64_t CGlyphCache::FactoryId(const std::shared_ptr<ISurfaceFactory>& surfaces) {
  auto& entry = factories[surfaces.get()];
  // A fresh map entry holds number 0, which is never handed out because nextFactoryId starts at 1.
  if (entry.second == 0 || entry.first.expired()) {
    // The atlases of the factory that was here can never be drawn again.
    if (entry.second != 0)
      for (auto it = atlases.begin(); it != atlases.end();)
        it = it->first.first == entry.second ? atlases.erase(it) : std::next(it);
    entry = {surfaces, nextFactoryId++};
  }
  return entry.second;
}

CGlyphAtlas& CGlyphCache::Atlas(const std::shared_ptr<ISurfaceFactory>& surfaces, int sizeClass) {
  auto& atlas = atlases[{FactoryId(surfaces), sizeClass}];
  if (!atlas) atlas = std::make_unique<CGlyphAtlas>(surfaces);
  return *atlas;
}

}  // namespace corvane

/*
 * Wraps a surface loaded from the cache in a new owning pointer. Its deleter keeps the loaded
 * pointer alive and calls Release once.
 */
#include "display/surface_lease.h"

namespace corvane {

std::shared_ptr<ISurface> LoadLeasedSurface(const std::shared_ptr<CSurfaceManager>& cache, const std::string& name) {
  if (!cache) return nullptr;
  std::shared_ptr<ISurface> surface = cache->Load(name);
  if (!surface) return nullptr;
  ISurface* raw = surface.get();
  return std::shared_ptr<ISurface>(raw, [cache, surface](ISurface*) { cache->Release(surface); });
}

}  // namespace corvane

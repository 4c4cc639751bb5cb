#pragma once
// Images for layers come from the surface cache, which counts one holder per
// Load. A leased surface gives that holder back to the cache exactly once,
// when the last pointer to it goes: however many layers, generations, clones
// or animation frames shared it in between.
#include <memory>
#include <string>

#include "graphics/surface_manager.h"

namespace corvane {

// The cached image of name, released to cache when the returned pointer and
// all its copies are gone; empty when it cannot be loaded.
std::shared_ptr<ISurface> LoadLeasedSurface(const std::shared_ptr<CSurfaceManager>& cache, const std::string& name);

}  // namespace corvane

#pragma once
// Creates empty surfaces of the active renderer's kind. The software factory
// (render/software_surface.h) makes CSurface; GPU backends provide their own.
#include <memory>

#include "graphics/surface.h"

namespace corvane {

class ISurfaceFactory {
 public:
  virtual ~ISurfaceFactory() = default;
  // A new, uninitialised surface.
  virtual std::shared_ptr<ISurface> Create() = 0;
};

}  // namespace corvane

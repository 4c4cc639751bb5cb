#pragma once
// Creates empty surfaces of the active renderer's kind. The software factory
// makes CSurface; GPU backends provide their own factory.
#include <memory>

#include "graphics/surface.h"

namespace corvane {

class ISurfaceFactory {
 public:
  virtual ~ISurfaceFactory() = default;
  // A new, uninitialised surface.
  virtual std::shared_ptr<ISurface> Create() = 0;
};

class CSurfaceFactory : public ISurfaceFactory {
 public:
  std::shared_ptr<ISurface> Create() override;
};

}  // namespace corvane

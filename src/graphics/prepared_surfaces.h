#pragma once
// Pictures decoded before anyone asked for them. The surface manager looks
// here before decoding a name itself; whatever is not ready (never planned,
// still waiting, failed) it decodes as usual, so a picture looks the same
// and a missing file is reported the same whether or not it was prepared.
#include <memory>
#include <string>

#include "graphics/surface.h"
#include "graphics/surface_factory.h"

namespace corvane {

class IPreparedSurfaces {
 public:
  virtual ~IPreparedSurfaces() = default;
  // The picture decoded for name, as a surface of factory's kind; null when
  // none is ready. May wait for a decode already under way.
  virtual std::shared_ptr<ISurface> Take(const std::string& name, ISurfaceFactory& factory) = 0;
  // The file behind name changed: drop what was decoded from it.
  virtual void Forget(const std::string& name) = 0;
};

}  // namespace corvane

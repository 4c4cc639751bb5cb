/*
 * The software factory: each Create returns a new, empty CSurface.
 */
#include "graphics/surface_factory.h"

#include "graphics/software_surface.h"

namespace corvane {

std::shared_ptr<ISurface> CSurfaceFactory::Create() { return std::make_shared<CSurface>(); }

}  // namespace corvane

/*
 * Registers a new shared instance each of the PNG, JPEG and Photoshop loaders, in that order.
 */
#include "graphics/standard_loaders.h"

#include <memory>

#include "graphics/jpg.h"
#include "graphics/png.h"
#include "graphics/psd_loader.h"

namespace corvane {

void RegisterStandardLoaders(CGraphicLoaders& loaders) {
  loaders.Register(std::make_shared<CPng>());
  loaders.Register(std::make_shared<CJpg>());
  loaders.Register(std::make_shared<CPsdLoader>());
}

}  // namespace corvane

/*
 * Makes one object of each back-end; the font-file and pre-rendered fonts share the file factory,
 * and only the pre-rendered font takes the image loaders.
 */
#include "text/standard_fonts.h"

#include "text/free_type_font.h"
#include "text/rendered_font.h"
#include "text/system_font.h"

namespace corvane {

std::vector<std::shared_ptr<CFont>> MakeStandardFonts(std::shared_ptr<CFileFactory> files,
                                                      std::shared_ptr<CGraphicLoaders> loaders) {
  return {std::make_shared<CFreeTypeFont>(files), std::make_shared<CRenderedFont>(std::move(loaders), files),
          std::make_shared<CSystemFont>()};
}

}  // namespace corvane

#pragma once
// The font back-ends of a message layer in the order they are asked: the
// game's font files, its pre-rendered fonts, then the installed fonts.
#include <memory>
#include <vector>

#include "base/file.h"
#include "graphics/graphic_loaders.h"
#include "text/font.h"

namespace corvane {

std::vector<std::shared_ptr<CFont>> MakeStandardFonts(std::shared_ptr<CFileFactory> files,
                                                      std::shared_ptr<CGraphicLoaders> loaders);

}  // namespace corvane

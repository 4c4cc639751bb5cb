#pragma once
// The engine's image loaders in their fixed order: PNG, JPEG, Photoshop.
// Order matters: a name without extension finds the PNG of that base name
// before a JPEG, and undecodable files are tried by each in this order.
#include "graphics/graphic_loaders.h"

namespace corvane {

void RegisterStandardLoaders(CGraphicLoaders& loaders);

}  // namespace corvane

#pragma once
// Builds the image layer of lyc and of an animation frame from the block's
// file and optional mask, both loaded through the surface cache. Layers hold
// their images as cache leases, so whoever drops the last copy gives the
// image back to the cache, and a failed build gives back what it loaded.
#include <memory>
#include <string>

#include "display/layer.h"
#include "script/script_block.h"

namespace corvane {

class CCorvane;

// The image of name as a cache lease; empty when it cannot be loaded.
std::shared_ptr<ISurface> LoadLayerImage(CCorvane& engine, const std::string& name);

// A new layer of the active renderer showing block's file through its mask,
// anchored at the image centre (rotation and scaling work about it). Null
// when the file or the mask cannot be loaded or the mask is not an 8-bit
// image; the reason is logged at level 1. A mask of another size than the
// image is ignored silently, as layers do.
std::shared_ptr<ILayer> CreateImageLayerFromBlock(CCorvane& engine, const CScriptBlock& block);

}  // namespace corvane

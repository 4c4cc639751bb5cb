#pragma once
// Per-row pixel blending of the software renderer: one function per layer
// mode, alpha case (fully opaque layer or not) and source kind, chosen once
// per draw so the inner loops carry no per-pixel dispatch. Pixels are the
// little-endian words 0xAARRGGBB (bytes blue, green, red, alpha); only the
// three colour bytes of the destination are written, except by the opaque
// copy (normal mode, layer alpha 255, opaque source), which copies all four.
#include <cstdint>

namespace corvane {

enum class EBlendSource {
  kOpaque,  // format-1 pixels: the alpha byte is ignored
  kAlpha,   // straight alpha: format 2, or any image with a mask applied
};

// Blends count source pixels into count destination pixels. alpha is the
// layer's opacity 1-255; colorKey (0xRRGGBB) is read by the colour-key mode only.
using BlendRowFn = void (*)(uint8_t* dst, const uint8_t* src, int32_t count, int32_t alpha, uint32_t colorKey);

// The row function for a layer mode (unknown modes blend as normal), a layer
// alpha (255 or less) and a source kind.
BlendRowFn SelectBlendRow(int32_t mode, int32_t alpha, EBlendSource source);

}  // namespace corvane

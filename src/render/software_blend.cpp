#include "render/software_blend.h"

#include <cstring>

#include "display/display_object.h"

namespace corvane {
namespace {

// Integer channel arithmetic: >> 8 on a negative difference rounds down,
// which C++20 defines for signed values.
inline int32_t Min255(int32_t v) { return v > 255 ? 255 : v; }

// The part of the formulas shared by all modes: a source term scaled by the
// pixel's alpha A (kept as is for opaque sources, which have no A).
template <bool kOpaque>
inline int32_t ScaleByPixelAlpha(int32_t term, int32_t pixelAlpha) {
  if constexpr (kOpaque) return term;
  return (term * pixelAlpha) >> 8;
}

template <int32_t kMode, bool kPartial, bool kOpaque>
inline int32_t BlendChannel(int32_t d, int32_t s, int32_t a, int32_t pixelAlpha) {
  if constexpr (kMode == kLayerModeAdd) {
    int32_t t = kPartial ? (a * s) >> 8 : s;
    return Min255(d + ScaleByPixelAlpha<kOpaque>(t, pixelAlpha));
  } else if constexpr (kMode == kLayerModeMultiply) {
    int32_t t = kPartial ? (a * (255 - s)) >> 8 : 255 - s;
    return (d * (255 - ScaleByPixelAlpha<kOpaque>(t, pixelAlpha))) >> 8;
  } else if constexpr (kMode == kLayerModeScreen) {
    int32_t t = ScaleByPixelAlpha<kOpaque>(kPartial ? (a * s) >> 8 : s, pixelAlpha);
    return Min255(d + t - ((t * d) >> 8));
  } else {
    int32_t t = kPartial ? (a * (s - d)) >> 8 : s - d;
    return d + ScaleByPixelAlpha<kOpaque>(t, pixelAlpha);
  }
}

template <int32_t kMode, bool kPartial, bool kOpaque>
void BlendRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t alpha, uint32_t) {
  for (int32_t i = 0; i < count; ++i, dst += 4, src += 4) {
    int32_t pixelAlpha = kOpaque ? 256 : src[3];
    // Transparent pixels leave the destination alone. Every mode but
    // multiply gets that from its formula already; multiply would darken by
    // D x 255 >> 8, so it must skip them.
    if (kMode == kLayerModeMultiply && !kOpaque && pixelAlpha == 0) continue;
    dst[0] = static_cast<uint8_t>(BlendChannel<kMode, kPartial, kOpaque>(dst[0], src[0], alpha, pixelAlpha));
    dst[1] = static_cast<uint8_t>(BlendChannel<kMode, kPartial, kOpaque>(dst[1], src[1], alpha, pixelAlpha));
    dst[2] = static_cast<uint8_t>(BlendChannel<kMode, kPartial, kOpaque>(dst[2], src[2], alpha, pixelAlpha));
  }
}

// Opaque source at full opacity in normal mode: a plain copy, alpha byte too.
void CopyRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t, uint32_t) {
  std::memcpy(dst, src, static_cast<size_t>(count) * 4);
}

// Straight alpha at full layer opacity, normal mode. D + ((S - D) x A >> 8)
// equals (D x (256 - A) + S x A) >> 8, whose terms are never negative, so
// red and blue share one 32-bit multiply and green another.
void OverRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t, uint32_t) {
  for (int32_t i = 0; i < count; ++i, dst += 4, src += 4) {
    uint32_t s;
    uint32_t d;
    std::memcpy(&s, src, 4);
    std::memcpy(&d, dst, 4);
    uint32_t a = s >> 24;
    if (a == 0) continue;
    uint32_t inv = 256 - a;
    uint32_t rb = (((d & 0x00FF00FFu) * inv + (s & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
    uint32_t g = (((d & 0x0000FF00u) * inv + (s & 0x0000FF00u) * a) >> 8) & 0x0000FF00u;
    uint32_t out = rb | g | (d & 0xFF000000u);
    std::memcpy(dst, &out, 4);
  }
}

// The source alpha is not used: a pixel is drawn unless its colour is the key.
template <bool kPartial>
void ColorKeyRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t alpha, uint32_t colorKey) {
  for (int32_t i = 0; i < count; ++i, dst += 4, src += 4) {
    uint32_t rgb = static_cast<uint32_t>(src[0]) | static_cast<uint32_t>(src[1]) << 8 |
                   static_cast<uint32_t>(src[2]) << 16;
    if (rgb == (colorKey & 0xFFFFFFu)) continue;
    for (int c = 0; c < 3; ++c) {
      if constexpr (kPartial)
        dst[c] = static_cast<uint8_t>(dst[c] + ((alpha * (src[c] - dst[c])) >> 8));
      else
        dst[c] = src[c];
    }
  }
}

template <int32_t kMode>
BlendRowFn SelectForMode(bool partial, bool opaque) {
  if (partial) return opaque ? &BlendRow<kMode, true, true> : &BlendRow<kMode, true, false>;
  return opaque ? &BlendRow<kMode, false, true> : &BlendRow<kMode, false, false>;
}

}  // namespace

BlendRowFn SelectBlendRow(int32_t mode, int32_t alpha, EBlendSource source) {
  bool partial = alpha < 255;
  bool opaque = source == EBlendSource::kOpaque;
  switch (mode) {
    case kLayerModeAdd:
      return SelectForMode<kLayerModeAdd>(partial, opaque);
    case kLayerModeMultiply:
      return SelectForMode<kLayerModeMultiply>(partial, opaque);
    case kLayerModeScreen:
      return SelectForMode<kLayerModeScreen>(partial, opaque);
    case kLayerModeColorKey:
      return partial ? &ColorKeyRow<true> : &ColorKeyRow<false>;
    default:
      if (!partial) return opaque ? &CopyRow : &OverRow;
      return SelectForMode<kLayerModeNormal>(partial, opaque);
  }
}

}  // namespace corvane

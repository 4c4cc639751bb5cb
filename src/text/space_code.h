#pragma once
// The characters that are spaces: the half-width space, the ideographic
// space and, in Shift_JIS, the ideographic space's own two-byte code. Fonts
// that have no image for them still give them their width, and the glyph
// source leaves their cells transparent.
#include <cstdint>

#include "text/font.h"

namespace corvane {

enum class ESpaceCode { kNone, kHalf, kFull };

ESpaceCode SpaceCodeOf(int code, int charset);
inline bool IsSpaceCode(int code, int charset) { return SpaceCodeOf(code, charset) != ESpaceCode::kNone; }

// A space drawn without an image: an empty cell size pixels tall, of the
// half or the full advance. True (and out emptied) when code is no space.
bool EmptySpaceCell(int code, int charset, uint8_t size, int32_t halfAdvance, int32_t fullAdvance,
                    CGlyphBitmap& out);

}  // namespace corvane

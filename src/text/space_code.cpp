/*
 * Sorts codes into half-width space, full-width space or neither, and turns a space into an empty
 * cell of the matching advance and the given height.
 */
#include "text/space_code.h"

#include "base/charset.h"

namespace corvane {

ESpaceCode SpaceCodeOf(int code, int charset) {
  if (code == 0x20) return ESpaceCode::kHalf;
  // 0x8140 is a kanji in UTF-16.
  if (code == 0x3000 || (code == 0x8140 && charset == kCharsetShiftJis)) return ESpaceCode::kFull;
  return ESpaceCode::kNone;
}

bool EmptySpaceCell(int code, int charset, uint8_t size, int32_t halfAdvance, int32_t fullAdvance,
                    CGlyphBitmap& out) {
  // Emptied first, so a code that is no space returns true with no fields left over.
  out = CGlyphBitmap{};
  switch (SpaceCodeOf(code, charset)) {
    case ESpaceCode::kHalf:
      out.advance = halfAdvance;
      break;
    case ESpaceCode::kFull:
      out.advance = fullAdvance;
      break;
    case ESpaceCode::kNone:
      return true;
  }
  out.height = size;
  return false;
}

}  // namespace corvane

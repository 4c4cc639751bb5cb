#pragma once
// Shift_JIS (Microsoft's code page 932) character codes to UTF-16, through a
// table built once, on first use, from iconv's "CP932" (the "SHIFT_JIS" of
// glibc maps 0x5C, 0x7E and the NEC rows differently from the games' text).
#include <cstdint>
#include <string_view>

namespace corvane {

// The UTF-16 unit of a code: a single byte (0x00-0xFF, half-width katakana
// 0xA1-0xDF included) or a two-byte code written lead << 8 | trail. 0 when
// the code is not a character of the code page.
uint16_t SjisToUtf16(uint32_t code);

// The first UTF-16 unit of the UTF-8 character at the start of bytes: the
// high surrogate for characters above U+FFFF, U+FFFD for a malformed or
// cut-off sequence, 0 for no bytes.
uint16_t FirstUtf16Unit(std::string_view bytes);

}  // namespace corvane

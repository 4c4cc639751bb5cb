#pragma once
// The 16-bit code the text system gives one character, by the scenario
// character set.
#include <string_view>

namespace corvane {

// Shift_JIS and EUC-JP: a two-byte character gives lead << 8 | trail, a
// single byte itself; UTF-8: the first UTF-16 unit of the character; any
// other charset 0. Only the first character of bytes counts.
int CharCodeOf(std::string_view bytes, int charset);

}  // namespace corvane

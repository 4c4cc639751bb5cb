#pragma once
// The file name a script gives savess may come from a player (a save-slot
// caption) or a server, so only plain relative names inside the save folder
// are accepted, and output sizes are bounded.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// Widest and tallest screenshot file written.
inline constexpr int32_t kMaxScreenshotSide = 16384;

// Checks name and gives the file name to write: ".png" appended when the
// last component has no extension. Refused (true): empty names, absolute
// names ('/' or '\' first, or a drive colon anywhere), a ".." component, a
// trailing separator, and NUL bytes. Multibyte characters are stepped over
// whole, so a Shift_JIS trail byte 0x5C is not taken for a separator.
bool ScreenshotFileName(std::string_view name, int charset, std::string& out);

// A requested output side is usable.
inline bool IsScreenshotSide(int32_t side) { return side >= 1 && side <= kMaxScreenshotSide; }

}  // namespace corvane

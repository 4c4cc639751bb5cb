#pragma once
// Character-set kinds and the lead-byte rule that every byte scanner shares.
// Script-facing strings stay bytes in the game's character set; these helpers
// only tell how many bytes a character occupies, never converting anything.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

enum ECharset : int {
  kCharsetShiftJis = 0,
  kCharsetEucJp = 1,
  kCharsetUtf8 = 2,
};

// Number of trail bytes that belong to a character starting with byte b.
// 0 for single-byte characters and for every byte under an unknown code.
int TrailBytes(unsigned char b, int charset);

inline bool IsLeadByte(unsigned char b, int charset) { return TrailBytes(b, charset) > 0; }

// Byte length of the character at p, clipped so that it never passes end.
// Returns 0 only when p >= end.
inline size_t CharLength(const char* p, const char* end, int charset) {
  if (p >= end) return 0;
  size_t n = 1 + static_cast<size_t>(TrailBytes(static_cast<unsigned char>(*p), charset));
  size_t left = static_cast<size_t>(end - p);
  return n < left ? n : left;
}

// The scenario character set chosen from the configured name: "utf-8" in any
// ASCII letter case gives UTF-8, anything else Shift_JIS.
int CharsetFromName(std::string_view name);

// Lower-cases ASCII letters only; multibyte characters (by charset) are copied whole.
std::string AsciiLower(std::string_view s, int charset);

// Conversions at the OS boundary (glibc iconv, "CP932"). Return true on failure;
// out then holds what could be converted, invalid bytes replaced by '?'.
bool Cp932ToUtf8(std::string_view in, std::string& out);
bool Utf8ToCp932(std::string_view in, std::string& out);
// The converter behind the two above, for any pair of iconv names.
// inputCharset is the lead-byte rule by which a refused input sequence is
// skipped. True when anything was replaced by '?'.
bool ConvertWithReplacement(const char* to, const char* from, int inputCharset, std::string_view in, std::string& out);
// Converts text in the given game charset to UTF-8 (UTF-8 text is copied).
std::string GameTextToUtf8(std::string_view in, int charset);

}  // namespace corvane

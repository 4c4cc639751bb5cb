#include "widgets/typed_text.h"

#include "base/charset.h"

namespace corvane {
namespace {

// A whole, well-formed UTF-8 sequence of length bytes at p (no overlong
// forms, no surrogates, nothing past U+10FFFF).
bool IsWholeUtf8(const unsigned char* p, size_t length) {
  uint32_t code = 0;
  // The lead byte itself says how long the sequence is; a sequence cut off
  // at the end of the text is shorter than its lead says.
  switch (length) {
    case 1:
      return p[0] < 0x80;
    case 2:
      if ((p[0] & 0xE0u) != 0xC0u) return false;
      code = p[0] & 0x1Fu;
      break;
    case 3:
      if ((p[0] & 0xF0u) != 0xE0u) return false;
      code = p[0] & 0x0Fu;
      break;
    case 4:
      if ((p[0] & 0xF8u) != 0xF0u) return false;
      code = p[0] & 0x07u;
      break;
    default:
      return false;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0u) != 0x80u) return false;
    code = code << 6 | (p[i] & 0x3Fu);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return code >= kSmallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace

bool TypedTextToGame(std::string_view utf8, int charset, std::string& out) {
  out.clear();
  bool dropped = false;
  const char* end = utf8.data() + utf8.size();
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = CharLength(utf8.data() + at, end, kCharsetUtf8);
    const std::string_view one = utf8.substr(at, length);
    at += length;
    const auto* bytes = reinterpret_cast<const unsigned char*>(one.data());
    if (!IsWholeUtf8(bytes, one.size()) || bytes[0] < 0x20 || bytes[0] == 0x7F) {
      dropped = true;
      continue;
    }
    if (charset == kCharsetUtf8) {
      out += one;
      continue;
    }
    std::string converted;
    const char* target = charset == kCharsetEucJp ? "EUC-JP" : "CP932";
    if (ConvertWithReplacement(target, "UTF-8", kCharsetUtf8, one, converted) || converted.empty()) {
      dropped = true;
      continue;
    }
    out += converted;
  }
  return dropped;
}

}  // namespace corvane

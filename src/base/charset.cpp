#include "base/charset.h"

namespace corvane {

int TrailBytes(unsigned char b, int charset) {
  switch (charset) {
    case kCharsetShiftJis:
      return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 1 : 0;
    case kCharsetEucJp:
      return ((b >= 0xA1 && b <= 0xF4) || b == 0x8E) ? 1 : 0;
    case kCharsetUtf8: {
      if (b < 0x80) return 0;
      int ones = 0;
      while (ones < 8 && (b & (0x80 >> ones))) ++ones;
      // A continuation byte (one leading one) stands alone; 0xF8-0xFF claim up
      // to seven trail bytes, which CharLength clips at the end of the input.
      return ones - 1;
    }
    default:
      return 0;
  }
}

std::string AsciiLower(std::string_view s, int charset) {
  std::string out;
  out.reserve(s.size());
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    size_t n = CharLength(p, end, charset);
    if (n == 1 && *p >= 'A' && *p <= 'Z')
      out.push_back(static_cast<char>(*p - 'A' + 'a'));
    else
      out.append(p, n);
    p += n;
  }
  return out;
}

int CharsetFromName(std::string_view name) {
  return AsciiLower(name, kCharsetShiftJis) == "utf-8" ? kCharsetUtf8 : kCharsetShiftJis;
}

}  // namespace corvane

#include "base/sjis_table.h"

#include <array>
#include <iconv.h>

namespace corvane {

namespace {

// Index: single bytes at 0-255, two-byte codes at their 16-bit value. The
// two-byte part starts at 0x8140, so one 64 Ki table covers both without
// overlap (no two-byte code has a lead byte below 0x81).
class CSjisTable {
 public:
  CSjisTable() {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (uint32_t code = 0; code < 0x10000; ++code) {
      char in[2];
      size_t inLeft;
      if (code < 0x100) {
        in[0] = static_cast<char>(code);
        inLeft = 1;
      } else {
        in[0] = static_cast<char>(code >> 8);
        in[1] = static_cast<char>(code & 0xFF);
        inLeft = 2;
        // Only lead bytes 0x81-0x9F and 0xE0-0xFC start two-byte codes.
        unsigned lead = code >> 8;
        if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) continue;
      }
      char out[8];
      char* inPtr = in;
      char* outPtr = out;
      size_t outLeft = sizeof(out);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) continue;
      if (sizeof(out) - outLeft != 2) continue;  // one UTF-16 unit or nothing
      units[code] = static_cast<uint16_t>(static_cast<unsigned char>(out[0]) |
                                          (static_cast<unsigned char>(out[1]) << 8));
    }
    iconv_close(cd);
    // Single bytes Windows maps and glibc's table leaves out.
    const uint16_t extras[][2] = {{0x80, 0x80}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
    for (const auto& e : extras)
      if (units[e[0]] == 0) units[e[0]] = e[1];
  }
  uint16_t Get(uint32_t code) const { return code < units.size() ? units[code] : 0; }

 private:
  std::array<uint16_t, 0x10000> units{};
};

}  // namespace

uint16_t SjisToUtf16(uint32_t code) {
  static const CSjisTable table;
  return table.Get(code);
}

uint16_t FirstUtf16Unit(std::string_view bytes) {
  if (bytes.empty()) return 0;
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  uint32_t lead = b(0);
  if (lead < 0x80) return static_cast<uint16_t>(lead);
  int trail;
  uint32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    cp = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  if (bytes.size() < static_cast<size_t>(trail) + 1) return 0xFFFD;
  for (int i = 1; i <= trail; ++i) {
    uint32_t c = b(static_cast<size_t>(i));
    if ((c & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[trail] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
  if (cp >= 0x10000) return static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10));
  return static_cast<uint16_t>(cp);
}

}  // namespace corvane

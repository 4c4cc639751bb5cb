/*
 * Percent-encodes and decodes byte strings. UrlEncode keeps the unreserved bytes and writes every
 * other byte as %XY from a digit table. UrlDecode undoes this one byte at a time and also turns
 * '+' into a blank.
 */
#include "base/url_codec.h"

namespace corvane {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string UrlEncode(std::string_view in) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The worst case is every byte escaped, which makes three characters per byte.
  out.reserve(in.size() * 3);
  for (unsigned char c : in) {
    if (IsUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // For example, byte 0xE3 gives 'E' (0xE3 >> 4 = 14) and then '3' (0xE3 & 15).
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 15]);
    }
  }
  return out;
}

std::string UrlDecode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out.push_back(' ');
      continue;
    }
    // Two more bytes must follow the '%'. In "ab%4", the '%' and the '4' are kept as they are.
    if (c == '%' && in.size() - i > 2) {
      int high = HexValue(in[i + 1]);
      int low = HexValue(in[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace corvane

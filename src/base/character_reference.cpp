#include "base/character_reference.h"

#include <cstdint>

namespace corvane {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one reference at in[pos] ('&'). On success gives the code unit and
// the position after it (and after its ';'); false when it is no reference.
bool ReadReference(std::string_view in, size_t pos, uint32_t& unit, size_t& next) {
  if (in.size() - pos < 3 || in[pos] != '&' || in[pos + 1] != '#') return false;
  size_t i = pos + 2;
  bool hex = false;
  if (in[i] == 'x' || in[i] == 'X') {
    hex = true;
    ++i;
  }
  const size_t firstDigit = i;
  uint32_t value = 0;
  // Only the low 16 bits count, so however many digits come, the sum stays
  // in range by keeping it reduced as it grows.
  for (; i < in.size(); ++i) {
    int d = DigitValue(in[i], hex);
    if (d < 0) break;
    value = (value * (hex ? 16u : 10u) + static_cast<uint32_t>(d)) & 0xFFFFu;
  }
  if (i == firstDigit) return false;
  if (i < in.size() && in[i] == ';') ++i;
  unit = value;
  next = i;
  return true;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t pos = 0;
  while (pos < in.size()) {
    uint32_t unit = 0;
    size_t next = 0;
    if (!ReadReference(in, pos, unit, next)) {
      out.push_back(in[pos++]);
      continue;
    }
    pos = next;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32_t low = 0;
      size_t afterLow = 0;
      if (ReadReference(in, pos, low, afterLow) && low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        pos = afterLow;
      } else {
        AppendUtf8(out, kReplacement);
      }
    } else if (unit == 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace corvane

/*
 * Parses 32-bit integers the way C strtol, strtoul and atoi behave with a 32-bit long, through one
 * shared scan that yields a sign, a saturated magnitude and the byte count used. Also covers atof
 * over a bounded copy and %d formatting.
 */
#include "base/parse_int.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // 99 is at least every accepted base, so any non-alphanumeric byte ends the digit loop.
  return 99;
}

// Shared scan of strto(u)l: sign, optional 0x for base 16, digits. The
// magnitude saturates at 2^32 so that both callers can tell overflow.
struct Scan {
  bool negative = false;
  uint64_t magnitude = 0;
  size_t consumed = 0;
};

Scan ScanNumber(std::string_view s, int base) {
  Scan r;
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    r.negative = s[i] == '-';
    ++i;
  }
  // The 0x prefix is skipped only when a hex digit follows. For example, "0xg" reads as 0 with one
  // byte consumed.
  if (base == 16 && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      i + 2 < s.size() && DigitValue(s[i + 2]) < 16) {
    i += 2;
  }
  size_t digitsStart = i;
  while (i < s.size() && DigitValue(s[i]) < base) {
    // Once the magnitude passes 0xFFFFFFFF it stops growing, so it can never overflow 64 bits.
    // "4294967296" stops at 4294967296, which both callers treat as overflow.
    if (r.magnitude <= 0xFFFFFFFFull) r.magnitude = r.magnitude * base + DigitValue(s[i]);
    ++i;
  }
  // A sign with no digits, such as "-", reads as 0 with nothing consumed.
  if (i == digitsStart) {
    r.magnitude = 0;
    r.negative = false;
    r.consumed = 0;
  } else {
    r.consumed = i;
  }
  return r;
}

}  // namespace

int32_t Strtol32(std::string_view s, int base, size_t* consumed) {
  Scan r = ScanNumber(s, base);
  if (consumed) *consumed = r.consumed;
  if (r.negative) {
    // A magnitude of exactly 0x80000000 is INT32_MIN itself, so the clamp gives the right value
    // there too.
    if (r.magnitude >= 0x80000000ull) return INT32_MIN;
    return static_cast<int32_t>(-static_cast<int64_t>(r.magnitude));
  }
  if (r.magnitude >= 0x7FFFFFFFull) return INT32_MAX;
  return static_cast<int32_t>(r.magnitude);
}

uint32_t Strtoul32(std::string_view s, int base, size_t* consumed) {
  Scan r = ScanNumber(s, base);
  if (consumed) *consumed = r.consumed;
  if (r.magnitude > 0xFFFFFFFFull) return UINT32_MAX;
  uint32_t v = static_cast<uint32_t>(r.magnitude);
  // The negation is modulo 2^32. For example, "-1" gives 0u - 1 = 4294967295.
  return r.negative ? static_cast<uint32_t>(0u - v) : v;
}

int32_t Atoi32(std::string_view s) { return Strtol32(s, 10); }

double AtofBytes(std::string_view s) {
  // strtod needs a terminated buffer; copy at most what a number can use.
  std::string copy(s.substr(0, 512));
  return std::strtod(copy.c_str(), nullptr);
}

std::string IntToString(int32_t n) {
  // Sixteen bytes hold the longest result, "-2147483648", plus its NUL.
  char buf[16];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  return std::string(buf, static_cast<size_t>(len));
}

}  // namespace corvane

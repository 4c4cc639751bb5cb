/*
 * Keeps a running CRC-32 by handing each piece to zlib's crc32, starting from 0, and prints a
 * value in hexadecimal.
 */
#include "base/crc32.h"

#include <zlib.h>

#include <cstdio>

namespace corvane {

void CCrc32::Update(const void* bytes, size_t count) {
  const Bytef* p = static_cast<const Bytef*>(bytes);
  // zlib counts in uInt; feed anything larger in slices.
  constexpr size_t kSlice = 1u << 30;
  while (count > 0) {
    size_t n = count < kSlice ? count : kSlice;
    // Passing the previous value continues the same checksum, so any way of splitting the bytes
    // gives the same result.
    value = static_cast<uint32_t>(crc32(value, p, static_cast<uInt>(n)));
    p += n;
    count -= n;
  }
}

std::string FormatCrc32(uint32_t value, bool prefix, bool upperCase) {
  char digits[16];
  std::snprintf(digits, sizeof(digits), upperCase ? "%X" : "%x", static_cast<unsigned>(value));
  return (prefix ? std::string("0x") : std::string()) + digits;
}

}  // namespace corvane

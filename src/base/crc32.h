#pragma once
// CRC-32 as ZIP and PNG define it, fed in pieces of any size.
#include <cstddef>
#include <cstdint>
#include <string>

namespace corvane {

class CCrc32 {
 public:
  void Update(const void* bytes, size_t count);
  uint32_t Value() const { return value; }

 private:
  uint32_t value = 0;
};

// Hexadecimal without leading zeros ("0" for zero), optionally with "0x" in
// front and upper-case digits.
std::string FormatCrc32(uint32_t value, bool prefix, bool upperCase);

}  // namespace corvane

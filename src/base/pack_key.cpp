/*
 * Builds, parses, formats and applies the key for pf3 index blocks. It covers the built-in
 * default, hex conversion both ways, reading CORVANE_PFS_KEY from the environment, and the
 * repeating exclusive-or.
 */
#include "base/pack_key.h"

#include <cstdlib>

namespace corvane {

CPackKey DefaultPackKey() {
  // Twenty printable bytes so that a hex dump of a scrambled index hints at
  // what happened to it.
  static constexpr char kText[] = "Corvane pf3 scramble";
  static_assert(sizeof(kText) - 1 == kPackKeySize);
  CPackKey key{};
  for (size_t i = 0; i < kPackKeySize; ++i) key[i] = static_cast<uint8_t>(kText[i]);
  return key;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ParsePackKey(std::string_view hex, CPackKey& out) {
  // Input that is not exactly 40 characters fails at once. out is written only after every digit
  // has proved valid.
  if (hex.size() != 2 * kPackKeySize) return true;
  CPackKey key{};
  for (size_t i = 0; i < kPackKeySize; ++i) {
    int hi = HexValue(hex[2 * i]);
    int lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return true;
    key[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = key;
  return false;
}

std::string PackKeyToHex(const CPackKey& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * kPackKeySize);
  for (uint8_t b : key) {
    // High nibble first, so byte 0xA5 becomes "a5" and ParsePackKey reads it back unchanged.
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

CPackKey PackKeyFromEnvironment(bool* malformed) {
  if (malformed) *malformed = false;
  CPackKey key = DefaultPackKey();
  const char* value = std::getenv("CORVANE_PFS_KEY");
  if (value == nullptr || *value == '\0') return key;
  if (ParsePackKey(value, key)) {
    if (malformed) *malformed = true;
    return DefaultPackKey();
  }
  return key;
}

void ScramblePackBlock(uint8_t* data, size_t count, const CPackKey& key) {
  // The key repeats every 20 bytes, so byte 25 is combined with key byte 5.
  for (size_t i = 0; i < count; ++i) data[i] ^= key[i % kPackKeySize];
}

}  // namespace corvane

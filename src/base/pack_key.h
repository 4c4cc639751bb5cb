#pragma once
// The 20-byte key that scrambles the index block of "pf3" archives. The
// archive builder and the engine must agree on it, so it is a setting: the
// environment variable CORVANE_PFS_KEY (40 hex digits) overrides the
// built-in default, and the archive tool takes the same value as an option.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

constexpr size_t kPackKeySize = 20;
using CPackKey = std::array<uint8_t, kPackKeySize>;

// The built-in key, used when nothing else is configured.
CPackKey DefaultPackKey();

// Reads 40 hex digits (either letter case). Returns true on failure.
bool ParsePackKey(std::string_view hex, CPackKey& out);

// 40 lower-case hex digits.
std::string PackKeyToHex(const CPackKey& key);

// The key from CORVANE_PFS_KEY, or the default when it is unset or empty.
// A malformed value also gives the default and sets *malformed, so that the
// caller can report it instead of failing to read every pf3 archive silently.
CPackKey PackKeyFromEnvironment(bool* malformed = nullptr);

// Exclusive-or of byte i with key byte i mod 20; applying it twice restores
// the block, so it both scrambles and unscrambles.
void ScramblePackBlock(uint8_t* data, size_t count, const CPackKey& key);

}  // namespace corvane

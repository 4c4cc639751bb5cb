#pragma once
// MT19937 written out from the published algorithm, to check the engine's
// random numbers against something other than the library it uses.
#include <array>
#include <cstdint>

namespace corvane::testing {

class CMt19937Reference {
 public:
  explicit CMt19937Reference(uint32_t seed = 5489u) {
    state[0] = seed;
    for (uint32_t i = 1; i < 624; ++i) state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
  }
  uint32_t Next() {
    if (next == 624) Twist();
    uint32_t y = state[next++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  void Twist() {
    for (uint32_t i = 0; i < 624; ++i) {
      const uint32_t y = (state[i] & 0x80000000u) | (state[(i + 1) % 624] & 0x7fffffffu);
      state[i] = state[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    next = 0;
  }
  std::array<uint32_t, 624> state{};
  uint32_t next = 624;
};

}  // namespace corvane::testing

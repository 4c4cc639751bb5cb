#pragma once
// The interpreter's random numbers: one Mersenne Twister that the var tag's
// "random" and the Lua method random both draw from, so that a game seeded
// the same way sees the same sequence whichever of the two asks.
#include <cstdint>
#include <random>

namespace corvane {

class CRandomNumbers {
 public:
  explicit CRandomNumbers(uint32_t seed = std::mt19937::default_seed) : generator(seed) {}
  void Seed(uint32_t seed) { generator.seed(seed); }
  // 0-65535: bits 15-30 of the next 32-bit output.
  int32_t Draw() { return static_cast<int32_t>((generator() >> 15) & 0xFFFFu); }

 private:
  std::mt19937 generator;
};

}  // namespace corvane

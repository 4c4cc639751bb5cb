#pragma once
// Writes 16-bit stereo samples as a RIFF WAVE file: to a temporary file that
// replaces the target only once it is complete.
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class CWaveWriter {
 public:
  // The whole file: header and interleaved little-endian samples.
  static std::string Encode(const std::vector<int16_t>& samples, uint32_t rate);
  // Writes the file at a game path (relative paths start at the game-data
  // folder, or are taken as given when absolute). True on failure.
  static bool Write(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate);
};

}  // namespace corvane

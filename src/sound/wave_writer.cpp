/*
 * Turns interleaved 16-bit stereo samples into a 44-byte RIFF WAVE header followed by
 * little-endian data, and saves the result with WriteFileAtomically.
 */
#include "sound/wave_writer.h"

#include "base/file_system.h"

namespace corvane {
namespace {

// Low byte first, the order RIFF stores numbers in.
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string CWaveWriter::Encode(const std::vector<int16_t>& samples, uint32_t rate) {
  constexpr uint16_t kChannels = 2;
  constexpr uint16_t kBits = 16;
  constexpr uint16_t kAlign = kChannels * kBits / 8;
  // A RIFF size is 32 bits: a longer recording keeps its first 4 GB.
  uint64_t bytes = static_cast<uint64_t>(samples.size() / kChannels) * kAlign;
  // The largest size in whole 4-byte frames that keeps 36 + dataSize within 32 bits.
  uint64_t limit = (uint64_t{0xFFFFFFFF} - 36) / kAlign * kAlign;
  uint32_t dataSize = static_cast<uint32_t>(bytes < limit ? bytes : limit);
  std::string out;
  out.reserve(44 + dataSize);
  out += "RIFF";
  Put32(out, 36 + dataSize);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, kChannels);
  Put32(out, rate);
  Put32(out, rate * kAlign);
  Put16(out, kAlign);
  Put16(out, kBits);
  out += "data";
  Put32(out, dataSize);
  // dataSize / 2 samples are written: 5 samples make 2 frames, which is 8 bytes, so 4 samples go
  // out and the odd last one is dropped.
  for (uint32_t i = 0; i < dataSize / 2; ++i) Put16(out, static_cast<uint16_t>(samples[i]));
  return out;
}

bool CWaveWriter::Write(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate) {
  return WriteFileAtomically(path, Encode(samples, rate));
}

}  // namespace corvane

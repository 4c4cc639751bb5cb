#pragma once
// A decoded PCM source: what the players read from, whatever the file was.
// PCM is interleaved and little-endian, signed for 16-bit samples and
// unsigned for 8-bit ones, as in WAVE files.
#include <cstddef>
#include <cstdint>

#include "base/file.h"

namespace corvane {

class ISound {
 public:
  virtual ~ISound() = default;
  // Reads the header of an opened file. On success the source keeps its own
  // handle on the file (a clone sharing the stream); on failure it leaves
  // the file open for whoever tries it next. True on failure.
  virtual bool Open(CFile& file) = 0;
  // Decodes up to bytes bytes into buffer: the count, 0 at the end, -1 when
  // not open. At the end of a file named ..._a the source continues with
  // ..._b when that opens in the same format.
  virtual int64_t Read(void* buffer, size_t bytes) = 0;
  // Back to the first sample of the file now being read.
  virtual void Rewind() = 0;
  virtual uint32_t GetSampleRate() const = 0;
  // 8 or 16.
  virtual uint16_t GetBitsPerSample() const = 0;
  // 1 or 2.
  virtual uint16_t GetChannels() const = 0;
  // Total PCM bytes of the file now being read.
  virtual uint64_t GetDataSize() const = 0;
};

// The limits every source holds its header to: beyond them a file is
// refused rather than handed to a player.
inline constexpr uint32_t kMaxSoundSampleRate = 192000;
inline constexpr uint16_t kMaxSoundChannels = 2;

}  // namespace corvane

#pragma once
// RIFF WAVE files of 8- or 16-bit PCM, mono or stereo, read straight from
// the file as they play.
#include <memory>
#include <string>

#include "base/charset.h"
#include "base/file.h"
#include "sound/sound.h"

namespace corvane {

// What a WAVE header says, once checked against the file.
struct CWaveHeader {
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
  uint16_t channels = 0;
  uint64_t dataSize = 0;   // whole blocks only
  int64_t dataStart = 0;   // file offset of the first sample
};

// Walks the chunks of a RIFF WAVE file from its start. Refuses anything but
// PCM (format 1) of 8 or 16 bits, 1 or 2 channels and 1 to 192000 samples per
// second, a header whose block align or bytes per second disagree with that,
// and a "data" chunk claiming more bytes than the file holds after it (such
// a file is damaged, and guessing where its samples end would play noise).
// A data size that is not a whole number of blocks is cut to whole blocks.
// True on failure.
bool ReadWaveHeader(CFile& file, CWaveHeader& out);

class CWave : public ISound {
 public:
  // files opens the ..._b file that follows a ..._a one (none when null).
  explicit CWave(std::shared_ptr<CFileFactory> files = nullptr, int charset = kCharsetShiftJis)
      : files(std::move(files)), charset(charset) {}

  bool Open(CFile& file) override;
  int64_t Read(void* buffer, size_t bytes) override;
  void Rewind() override;
  uint32_t GetSampleRate() const override { return header.sampleRate; }
  uint16_t GetBitsPerSample() const override { return header.bitsPerSample; }
  uint16_t GetChannels() const override { return header.channels; }
  uint64_t GetDataSize() const override { return header.dataSize; }

 private:
  // At the end of an ..._a file: go on with the ..._b file when it opens in
  // the same format. Tried once per pass, so a missing ..._b leaves the
  // source at its end instead of being looked for at every read.
  bool Continue();

  std::shared_ptr<CFileFactory> files;
  int charset;
  std::unique_ptr<CFile> file;
  bool isOpen = false;
  CWaveHeader header;
  uint64_t position = 0;
  bool continuationTried = false;
};

}  // namespace corvane

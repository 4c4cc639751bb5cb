#pragma once
// Ogg Vorbis files: read into memory once, decoded to 16-bit PCM as they
// play.
#include <memory>
#include <string>

#include "base/charset.h"
#include "base/file.h"
#include "sound/sound.h"
#include "sound/vorbis_decoder.h"

namespace corvane {

// Music files are a few megabytes; a bigger one is not a sound to hold in
// memory whole.
inline constexpr int64_t kMaxVorbisFileBytes = int64_t{256} << 20;

class CVorbis : public ISound {
 public:
  // files opens the ..._b file that follows a ..._a one (none when null).
  explicit CVorbis(std::shared_ptr<CFileFactory> files = nullptr, int charset = kCharsetShiftJis)
      : files(std::move(files)), charset(charset) {}

  bool Open(CFile& file) override;
  int64_t Read(void* buffer, size_t bytes) override;
  // Back to the start of the bytes of the file now read.
  void Rewind() override;
  uint32_t GetSampleRate() const override { return decoder->SampleRate(); }
  uint16_t GetBitsPerSample() const override { return 16; }
  uint16_t GetChannels() const override { return decoder->Channels(); }
  uint64_t GetDataSize() const override { return dataSize; }

 private:
  // The whole file's bytes, or null when it is empty, too big or short.
  static std::shared_ptr<const std::string> Slurp(CFile& file);
  // At the end of an ..._a file: go on with the ..._b file when it decodes
  // in the same format. Tried once per pass, so a missing ..._b leaves the
  // source at its end.
  bool Continue();

  std::shared_ptr<CFileFactory> files;
  int charset;
  std::string name;
  std::shared_ptr<const std::string> bytes;
  // Never null; replaced whole when the ..._b file takes over.
  std::unique_ptr<CVorbisDecoder> decoder = std::make_unique<CVorbisDecoder>();
  uint64_t dataSize = 0;
  bool continuationTried = false;
};

}  // namespace corvane

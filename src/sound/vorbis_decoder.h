#pragma once
// libvorbisfile opened on bytes in memory, closed with its owner.
#include <cstdint>
#include <memory>
#include <string>

#include <vorbis/vorbisfile.h>

namespace corvane {

class CVorbisDecoder {
 public:
  CVorbisDecoder() = default;
  ~CVorbisDecoder() { Close(); }
  CVorbisDecoder(const CVorbisDecoder&) = delete;
  CVorbisDecoder& operator=(const CVorbisDecoder&) = delete;

  // Opens the decoder on the start of bytes, which must outlive it. Refuses
  // streams of more than two channels, of no or too high a sample rate, of
  // unknown length, and chained streams whose links change rate or channel
  // count (the output is set up once for one format). True on failure.
  bool Open(std::shared_ptr<const std::string> bytes);
  void Close();
  bool IsOpen() const { return open; }
  // Back to the first sample without parsing the headers again. True on
  // failure.
  bool Restart();

  // 16-bit little-endian signed samples: the count of bytes, 0 at the end,
  // negative on a decoding error (libvorbisfile's code).
  long Read(char* buffer, int bytes);

  uint32_t SampleRate() const { return rate; }
  uint16_t Channels() const { return channels; }
  // Samples per channel of the whole stream, as its last page states.
  uint64_t TotalFrames() const { return frames; }

 private:
  struct CSource {
    std::shared_ptr<const std::string> bytes;
    size_t position = 0;
  };
  static size_t ReadCallback(void* out, size_t size, size_t count, void* source);
  static int SeekCallback(void* source, ogg_int64_t offset, int whence);
  static long TellCallback(void* source);
  static int CloseCallback(void*) { return 0; }

  // Heap-held so that the address handed to libvorbisfile stays put.
  std::unique_ptr<CSource> source;
  OggVorbis_File file{};
  bool open = false;
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint64_t frames = 0;
};

}  // namespace corvane

#include "sound/wave.h"

#include <algorithm>
#include <cstring>

#include "sound/sound_continuation.h"

namespace corvane {
namespace {

bool ReadExact(CFile& file, void* buffer, size_t count) { return file.Read(buffer, count) != count; }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

struct CChunk {
  char id[4];
  uint32_t size;
  int64_t start;  // offset of the body
};

bool ReadChunkHeader(CFile& file, CChunk& chunk) {
  uint8_t raw[8];
  if (ReadExact(file, raw, sizeof raw)) return true;
  std::memcpy(chunk.id, raw, 4);
  chunk.size = Le32(raw + 4);
  chunk.start = file.Tell();
  return chunk.start < 0;
}

// Skips chunks until one with the id; the file is left at its body.
bool FindChunk(CFile& file, int64_t fileSize, const char* id, CChunk& chunk) {
  for (;;) {
    if (ReadChunkHeader(file, chunk)) return true;
    if (std::memcmp(chunk.id, id, 4) == 0) return false;
    // Bodies of odd size carry a pad byte.
    int64_t next = chunk.start + static_cast<int64_t>(chunk.size) + (chunk.size & 1);
    if (next > fileSize || file.Seek(next, 0) != 0) return true;
  }
}

}  // namespace

bool ReadWaveHeader(CFile& file, CWaveHeader& out) {
  int64_t fileSize = file.Size();
  if (fileSize < 12 || file.Seek(0, 0) != 0) return true;
  uint8_t riff[12];
  if (ReadExact(file, riff, sizeof riff)) return true;
  // The RIFF size is not trusted: writers that stream leave it wrong.
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return true;

  CChunk chunk{};
  if (FindChunk(file, fileSize, "fmt ", chunk) || chunk.size < 16) return true;
  uint8_t format[16];
  if (ReadExact(file, format, sizeof format)) return true;
  uint16_t tag = Le16(format);
  uint16_t channels = Le16(format + 2);
  uint32_t rate = Le32(format + 4);
  uint32_t bytesPerSecond = Le32(format + 8);
  uint16_t blockAlign = Le16(format + 12);
  uint16_t bits = Le16(format + 14);
  if (tag != 1) return true;
  if (channels < 1 || channels > kMaxSoundChannels) return true;
  if (bits != 8 && bits != 16) return true;
  if (rate < 1 || rate > kMaxSoundSampleRate) return true;
  uint64_t expectedAlign = static_cast<uint64_t>(channels) * (bits / 8);
  if (blockAlign != expectedAlign) return true;
  if (bytesPerSecond != expectedAlign * rate) return true;

  int64_t formatEnd = chunk.start + static_cast<int64_t>(chunk.size) + (chunk.size & 1);
  if (formatEnd > fileSize || file.Seek(formatEnd, 0) != 0) return true;
  if (FindChunk(file, fileSize, "data", chunk)) return true;
  // A data chunk that claims more than the file holds (a cut download, a
  // writer that died before the end) plays what is there.
  const uint64_t size = std::min<uint64_t>(chunk.size, static_cast<uint64_t>(fileSize - chunk.start));

  out.sampleRate = rate;
  out.bitsPerSample = bits;
  out.channels = channels;
  out.dataSize = size - size % blockAlign;
  out.dataStart = chunk.start;
  return false;
}

bool CWave::Open(CFile& source) {
  CWaveHeader parsed;
  if (ReadWaveHeader(source, parsed)) return true;
  std::unique_ptr<CFile> kept = source.Clone(true);
  if (!kept || kept->Seek(parsed.dataStart, 0) != 0) return true;
  file = std::move(kept);
  header = parsed;
  position = 0;
  continuationTried = false;
  isOpen = true;
  return false;
}

int64_t CWave::Read(void* buffer, size_t bytes) {
  if (!isOpen) return -1;
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < bytes) {
    if (position >= header.dataSize) {
      if (Continue()) break;
      continue;
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(bytes - done, header.dataSize - position));
    // Seeking every time keeps the read right even when another handle on
    // the same stream moved it.
    if (file->Seek(header.dataStart + static_cast<int64_t>(position), 0) != 0) break;
    size_t got = file->Read(out + done, want);
    done += got;
    position += got;
    // The file shrank under us: what is left of the data is gone.
    if (got < want) {
      header.dataSize = position;
      break;
    }
  }
  return static_cast<int64_t>(done);
}

bool CWave::Continue() {
  if (continuationTried) return true;
  continuationTried = true;
  std::unique_ptr<CFile> next = OpenContinuation(files.get(), file->Name(), charset);
  CWaveHeader parsed;
  if (!next || ReadWaveHeader(*next, parsed)) return true;
  // The players set up their output for one format.
  if (parsed.sampleRate != header.sampleRate || parsed.bitsPerSample != header.bitsPerSample ||
      parsed.channels != header.channels)
    return true;
  file = std::move(next);
  header = parsed;
  position = 0;
  return false;
}

void CWave::Rewind() {
  if (!isOpen) return;
  position = 0;
  continuationTried = false;
}

}  // namespace corvane

/*
 * Plays an Ogg Vorbis file whose bytes are read into memory once and decoded to 16-bit PCM by a
 * CVorbisDecoder. When the decoder runs dry, Read calls Continue, once per pass, to swap in the
 * ..._b file's bytes and decoder if that file has the same rate and channel count. Rewind restarts
 * whatever bytes are current and allows the continuation again.
 */
#include "sound/vorbis.h"

#include <algorithm>
#include <climits>

#include "sound/sound_continuation.h"

namespace corvane {

std::shared_ptr<const std::string> CVorbis::Slurp(CFile& file) {
  int64_t size = file.Size();
  // The file is always read from its first byte, whatever its position was before.
  if (size <= 0 || size > kMaxVorbisFileBytes || file.Seek(0, 0) != 0) return nullptr;
  auto content = std::make_shared<std::string>(static_cast<size_t>(size), '\0');
  if (file.Read(content->data(), content->size()) != content->size()) return nullptr;
  return content;
}

bool CVorbis::Open(CFile& file) {
  std::shared_ptr<const std::string> content = Slurp(file);
  if (!content || decoder->Open(content)) return true;
  bytes = std::move(content);
  name = file.Name();
  // Bytes of 16-bit PCM: 44100 frames in stereo give 44100 * 2 * 2 = 176400.
  dataSize = decoder->TotalFrames() * decoder->Channels() * 2;
  continuationTried = false;
  return false;
}

int64_t CVorbis::Read(void* buffer, size_t count) {
  if (!decoder->IsOpen()) return -1;
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    // The decoder takes an int count, so a request above INT_MAX is read in pieces.
    int want = static_cast<int>(std::min<size_t>(count - done, INT_MAX));
    long got = decoder->Read(out + done, want);
    if (got < 0) break;
    if (got == 0) {
      // A successful Continue leaves a new decoder for the next turn of the loop; otherwise the
      // bytes read so far are returned.
      if (Continue()) break;
      continue;
    }
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool CVorbis::Continue() {
  if (continuationTried) return true;
  continuationTried = true;
  std::unique_ptr<CFile> next = OpenContinuation(files.get(), name, charset);
  if (!next) return true;
  std::shared_ptr<const std::string> content = Slurp(*next);
  if (!content) return true;
  auto trial = std::make_unique<CVorbisDecoder>();
  if (trial->Open(content) || trial->SampleRate() != decoder->SampleRate() || trial->Channels() != decoder->Channels())
    return true;
  decoder = std::move(trial);
  bytes = std::move(content);
  name = next->Name();
  dataSize = decoder->TotalFrames() * decoder->Channels() * 2;
  return false;
}

void CVorbis::Rewind() {
  // After a continuation, bytes and decoder belong to the ..._b file, so this restarts that file
  // rather than the ..._a one.
  if (!bytes) return;
  // Seeking to the first page gives the same samples as opening the bytes
  // again, without setting up the codebooks anew: a looping stream rewinds
  // inside one frame's Update.
  if (decoder->Restart()) decoder->Open(bytes);
  // Cleared so that the next end of stream looks for the ..._b file again.
  continuationTried = false;
}

}  // namespace corvane

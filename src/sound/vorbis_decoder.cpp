/*
 * Lets libvorbisfile decode a byte string held in memory. Static callbacks read, seek and tell on
 * a heap-held CSource. Open checks the format and length of every link, and Read hands out
 * interleaved 16-bit samples. The open flag pairs ov_open_callbacks with ov_clear in Close, and
 * Restart seeks back to the first byte without parsing the headers again.
 */
#include "sound/vorbis_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sound/sound.h"

namespace corvane {

size_t CVorbisDecoder::ReadCallback(void* out, size_t size, size_t count, void* opaque) {
  auto* source = static_cast<CSource*>(opaque);
  if (size == 0 || count == 0) return 0;
  const std::string& bytes = *source->bytes;
  size_t left = bytes.size() - source->position;
  // Only whole items are copied: with size 4, count 10 and 9 bytes left, 2 items (8 bytes) go out
  // and the last byte stays.
  size_t items = std::min(count, left / size);
  std::memcpy(out, bytes.data() + source->position, items * size);
  source->position += items * size;
  return items;
}

int CVorbisDecoder::SeekCallback(void* opaque, ogg_int64_t offset, int whence) {
  auto* source = static_cast<CSource*>(opaque);
  int64_t size = static_cast<int64_t>(source->bytes->size());
  int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<int64_t>(source->position);
  else if (whence == SEEK_END)
    base = size;
  else if (whence != SEEK_SET)
    return -1;
  int64_t target = 0;
  // A target may equal the size, which is the end, but may not pass it; a base plus offset that
  // overflows is refused too.
  if (__builtin_add_overflow(base, static_cast<int64_t>(offset), &target) || target < 0 || target > size) return -1;
  source->position = static_cast<size_t>(target);
  return 0;
}

long CVorbisDecoder::TellCallback(void* opaque) { return static_cast<long>(static_cast<CSource*>(opaque)->position); }

bool CVorbisDecoder::Open(std::shared_ptr<const std::string> bytes) {
  // Releases any stream already open, so Open on an open decoder starts fresh.
  Close();
  if (!bytes) return true;
  source = std::make_unique<CSource>();
  source->bytes = std::move(bytes);
  ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  if (ov_open_callbacks(source.get(), &file, nullptr, 0, callbacks) != 0) {
    // open is still false here, so Close and the destructor leave file alone.
    source.reset();
    return true;
  }
  // Set before the checks so that the Close on a refused stream clears the libvorbisfile state.
  open = true;
  long links = ov_streams(&file);
  vorbis_info* first = ov_info(&file, 0);
  bool bad = links < 1 || !first || first->channels < 1 || first->channels > kMaxSoundChannels || first->rate < 1 ||
             first->rate > static_cast<long>(kMaxSoundSampleRate);
  for (long i = 1; !bad && i < links; ++i) {
    vorbis_info* link = ov_info(&file, static_cast<int>(i));
    bad = !link || link->channels != first->channels || link->rate != first->rate;
  }
  // -1 asks for the total over all links; every link has the same rate here, so the sum counts
  // frames of one format.
  ogg_int64_t total = bad ? -1 : ov_pcm_total(&file, -1);
  // Measuring a chained stream leaves libvorbisfile 1.3.7 decoding from its
  // last link (oggdec drops the first links for the same reason): start
  // again from the first byte.
  if (total >= 0 && ov_raw_seek(&file, 0) != 0) total = -1;
  // A length of 2^56 samples is years of sound: the page lies.
  if (total < 0 || total > (int64_t{1} << 56)) {
    Close();
    return true;
  }
  rate = static_cast<uint32_t>(first->rate);
  channels = static_cast<uint16_t>(first->channels);
  frames = static_cast<uint64_t>(total);
  return false;
}

void CVorbisDecoder::Close() {
  if (open) ov_clear(&file);
  open = false;
  source.reset();
  rate = 0;
  channels = 0;
  frames = 0;
}

bool CVorbisDecoder::Restart() { return !open || ov_raw_seek(&file, 0) != 0; }

long CVorbisDecoder::Read(char* buffer, int bytes) {
  if (!open) return OV_EINVAL;
  int link = 0;
  // 0, 2, 1 ask for little-endian, 16-bit, signed samples; the link index that comes back is not
  // used.
  return ov_read(&file, buffer, bytes, 0, 2, 1, &link);
}

}  // namespace corvane

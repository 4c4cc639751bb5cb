// Opens arbitrary bytes as an Ogg Vorbis file named ..._a.ogg whose
// ..._b.ogg is the same bytes, decodes a bounded amount through the
// continuation, rewinds, and plays a moment of it through a player.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/memory_file.h"
#include "sound/mixer_sound_player.h"
#include "sound/virtual_audio_output.h"
#include "sound/vorbis.h"

using namespace corvane;

// libvorbisfile 1.3.7 loses its 8-byte list of stream serial numbers when it
// gives up on some damaged chains inside ov_open_callbacks; the leak is the
// library's, on its own failure path, so it is not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto files = std::make_shared<CMemoryFileFactory>();
  files->Add("fuzz_a.ogg", bytes);
  files->Add("fuzz_b.ogg", bytes);
  auto file = files->Create();
  if (file->Open("fuzz_a.ogg")) std::abort();
  auto vorbis = std::make_shared<CVorbis>(files);
  if (vorbis->Open(*file)) return 0;
  if (vorbis->GetChannels() < 1 || vorbis->GetChannels() > 2 || vorbis->GetSampleRate() < 1 ||
      vorbis->GetSampleRate() > kMaxSoundSampleRate || vorbis->GetBitsPerSample() != 16)
    std::abort();
  std::vector<char> buffer(8192);
  uint64_t total = 0;
  // A few packets can stand for a lot of sound: decode a bounded amount.
  while (total < (uint64_t{4} << 20)) {
    int64_t n = vorbis->Read(buffer.data(), buffer.size());
    if (n < 0 || static_cast<size_t>(n) > buffer.size()) std::abort();
    if (n == 0) break;
    if (n % (2 * vorbis->GetChannels()) != 0) std::abort();
    total += static_cast<uint64_t>(n);
  }
  vorbis->Rewind();

  auto clock = std::make_shared<CFixedStepClock>();
  auto mixer = std::make_shared<CSoundMixer>();
  CVirtualAudioOutput output(clock);
  std::string error;
  if (output.Open(mixer, error)) std::abort();
  CMixerSoundPlayer player(mixer);
  if (player.OpenWithBuffer(vorbis, false, 20)) return 0;
  if (player.Play(size % 2 == 0)) return 0;
  for (int frame = 0; frame < 6; ++frame) {
    clock->NextFrame();
    output.Pump();
    player.Update();
  }
  return 0;
}

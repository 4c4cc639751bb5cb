// Opens arbitrary bytes as a WAVE file named ..._a.wav whose ..._b.wav is the
// same bytes, reads it through the continuation, rewinds, and plays it for a
// moment through a player, the mixer and a virtual output. What is read may
// never exceed what the headers allow.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/memory_file.h"
#include "sound/mixer_sound_player.h"
#include "sound/virtual_audio_output.h"
#include "sound/wave.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto files = std::make_shared<CMemoryFileFactory>();
  files->Add("fuzz_a.wav", bytes);
  files->Add("fuzz_b.wav", bytes);
  auto file = files->Create();
  if (file->Open("fuzz_a.wav")) std::abort();
  auto wave = std::make_shared<CWave>(files);
  if (wave->Open(*file)) return 0;
  uint64_t dataSize = wave->GetDataSize();
  if (dataSize > size || (wave->GetBitsPerSample() != 8 && wave->GetBitsPerSample() != 16) ||
      wave->GetChannels() < 1 || wave->GetChannels() > 2 || wave->GetSampleRate() < 1 ||
      wave->GetSampleRate() > kMaxSoundSampleRate)
    std::abort();
  std::vector<char> buffer(4099);
  uint64_t total = 0;
  for (;;) {
    int64_t n = wave->Read(buffer.data(), buffer.size());
    if (n < 0 || static_cast<size_t>(n) > buffer.size()) std::abort();
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // The intro and its loop, each no longer than the file.
    if (total > 2 * size) std::abort();
  }

  auto clock = std::make_shared<CFixedStepClock>();
  auto mixer = std::make_shared<CSoundMixer>(size % 3 == 0 ? 22050 : 44100);
  CVirtualAudioOutput output(clock);
  std::string error;
  if (output.Open(mixer, error)) std::abort();
  CMixerSoundPlayer player(mixer);
  if (player.OpenWithBuffer(wave, size % 2 == 0, 20)) return 0;
  player.SetVolume(static_cast<int>(size % 1100));
  if (player.Play(size % 5 == 0)) return 0;
  for (int frame = 0; frame < 12; ++frame) {
    clock->NextFrame();
    output.Pump();
    player.Update();
  }
  return 0;
}

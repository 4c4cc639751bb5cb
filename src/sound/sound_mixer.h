#pragma once
// Sums the playing voices into 16-bit stereo at one output rate. The output
// (an audio device's callback, or the frame loop for virtual outputs) pulls
// mixed frames; the players own their voices and change them under Mutex().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sound/mixer_voice.h"

namespace corvane {

inline constexpr uint32_t kDefaultOutputRate = 44100;
inline constexpr uint32_t kOutputChannels = 2;

class CSoundMixer {
 public:
  explicit CSoundMixer(uint32_t outputRate = kDefaultOutputRate);

  uint32_t OutputRate() const { return outputRate; }
  // Voices are mixed in the order they were added. Adding one twice does
  // nothing; neither does removing one that is not there.
  void AddVoice(const std::shared_ptr<CMixerVoice>& voice);
  void RemoveVoice(const std::shared_ptr<CMixerVoice>& voice);
  size_t VoiceCount();
  // Held while a player changes the shared fields of its voice.
  std::mutex& Mutex() { return mutex; }

  // Writes frames stereo frames to out (2 * frames samples): the sum of
  // every playing voice, saturated to 16 bits; silence when none plays.
  void Mix(int16_t* out, size_t frames);

 private:
  static constexpr size_t kChunkFrames = 1024;

  std::mutex mutex;
  uint32_t outputRate;
  std::vector<std::shared_ptr<CMixerVoice>> voices;
  std::vector<int32_t> accumulator;
};

}  // namespace corvane

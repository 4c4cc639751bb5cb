#pragma once
// Sums the playing voices into 16-bit stereo at one output rate. The output
// (an audio device's callback, or the frame loop for virtual outputs) pulls
// mixed frames; the players own their voices and change them under Mutex().
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sound/mixer_voice.h"
#include "sound/sound_worker.h"

namespace corvane {

inline constexpr uint32_t kDefaultOutputRate = 44100;
inline constexpr uint32_t kOutputChannels = 2;

class CSoundMixer {
 public:
  explicit CSoundMixer(uint32_t outputRate = kDefaultOutputRate);
  // The worker goes first: its jobs lock this mixer.
  ~CSoundMixer() { worker.reset(); }
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;

  uint32_t OutputRate() const { return outputRate; }
  // Voices are mixed in the order they were added. Adding one twice does
  // nothing; neither does removing one that is not there.
  void AddVoice(const std::shared_ptr<CMixerVoice>& voice);
  void RemoveVoice(const std::shared_ptr<CMixerVoice>& voice);
  size_t VoiceCount();
  // Held while a player changes the shared fields of its voice.
  std::mutex& Mutex() { return mutex; }
  // The same, for a caller that already holds Mutex().
  void AddVoiceLocked(const std::shared_ptr<CMixerVoice>& voice);
  void RemoveVoiceLocked(const std::shared_ptr<CMixerVoice>& voice);

  // Gives the mixer its sound worker (made once): from then on its players
  // read and decode on it rather than on the frame thread. Without one they
  // do it all in place.
  CSoundWorker& EnableWorker();
  CSoundWorker* Worker() { return worker.get(); }
  // Whether Mix first waits until the worker has done every job posted so
  // far. On (the default) for outputs that mix on the engine clock, so that
  // what they make never depends on how fast the worker was; a device's
  // output turns it off, since its callback must never block.
  void SetWaitForWorker(bool on) { waitForWorker = on; }

  // Writes frames stereo frames to out (2 * frames samples): the sum of
  // every playing voice, saturated to 16 bits; silence when none plays.
  void Mix(int16_t* out, size_t frames);

 private:
  static constexpr size_t kChunkFrames = 1024;

  std::mutex mutex;
  uint32_t outputRate;
  std::vector<std::shared_ptr<CMixerVoice>> voices;
  std::vector<int32_t> accumulator;
  std::atomic<bool> waitForWorker{true};
  std::unique_ptr<CSoundWorker> worker;
};

}  // namespace corvane

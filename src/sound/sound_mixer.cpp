/*
 * Keeps the voice list under one mutex that players also take while changing their voices. Mix may
 * first wait for the worker, then holds the lock for the whole pass, so no voice changes mid-mix.
 * Each chunk is summed into a 32-bit accumulator and then clamped to 16 bits.
 */
#include "sound/sound_mixer.h"

#include <algorithm>
#include <cstring>

namespace corvane {

CSoundMixer::CSoundMixer(uint32_t outputRate)
    : outputRate(outputRate == 0 ? kDefaultOutputRate : outputRate), accumulator(kChunkFrames * kOutputChannels) {}

void CSoundMixer::AddVoice(const std::shared_ptr<CMixerVoice>& voice) {
  std::lock_guard<std::mutex> lock(mutex);
  AddVoiceLocked(voice);
}

void CSoundMixer::RemoveVoice(const std::shared_ptr<CMixerVoice>& voice) {
  std::lock_guard<std::mutex> lock(mutex);
  RemoveVoiceLocked(voice);
}

void CSoundMixer::AddVoiceLocked(const std::shared_ptr<CMixerVoice>& voice) {
  if (!voice) return;
  if (std::find(voices.begin(), voices.end(), voice) == voices.end()) voices.push_back(voice);
}

void CSoundMixer::RemoveVoiceLocked(const std::shared_ptr<CMixerVoice>& voice) {
  voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

CSoundWorker& CSoundMixer::EnableWorker() {
  if (!worker) worker = std::make_unique<CSoundWorker>();
  return *worker;
}

size_t CSoundMixer::VoiceCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return voices.size();
}

void CSoundMixer::Mix(int16_t* out, size_t frames) {
  // Before the lock: the jobs waited for publish under it.
  if (worker && waitForWorker) worker->WaitIdle();
  std::lock_guard<std::mutex> lock(mutex);
  // Nothing playing (most frames of a skip through text): silence,
  // without summing and clamping every sample.
  if (std::none_of(voices.begin(), voices.end(), [](const auto& voice) { return voice->playing; })) {
    std::memset(out, 0, frames * kOutputChannels * sizeof(int16_t));
    return;
  }
  while (frames > 0) {
    // For example, 2500 frames mix as chunks of 1024, 1024 and 452; sums beyond 16 bits stay
    // intact in the accumulator until the clamp saturates them.
    size_t n = std::min(frames, kChunkFrames);
    int32_t* acc = accumulator.data();
    std::memset(acc, 0, n * kOutputChannels * sizeof(int32_t));
    for (const auto& voice : voices) MixVoiceInto(*voice, outputRate, acc, n);
    for (size_t i = 0; i < n * kOutputChannels; ++i)
      out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], INT16_MIN, INT16_MAX));
    out += n * kOutputChannels;
    frames -= n;
  }
}

}  // namespace corvane

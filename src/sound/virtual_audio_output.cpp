/*
 * Opens against a mixer and a clock, then on each Pump mixes the frames the counter reports as
 * due. MixFrames either appends to the recording or mixes through a reusable scratch buffer that
 * is kept nowhere, so mixing keeps the clock's pace either way.
 */
#include "sound/virtual_audio_output.h"

#include <algorithm>

namespace corvane {

bool CVirtualAudioOutput::Open(std::shared_ptr<CSoundMixer> newMixer, std::string& error) {
  if (!newMixer) {
    error = "no mixer";
    return true;
  }
  if (!clock) {
    error = "no clock";
    return true;
  }
  mixer = std::move(newMixer);
  counter.Start(clock, mixer->OutputRate());
  mixed = 0;
  return false;
}

void CVirtualAudioOutput::Close() { mixer.reset(); }

void CVirtualAudioOutput::Pump() {
  if (!mixer) return;
  MixFrames(counter.TakeDue());
}

void CVirtualAudioOutput::MixFrames(uint64_t frames) {
  if (!mixer || frames == 0) return;
  mixed += frames;
  if (record) {
    size_t at = recorded.size();
    // The recording grows by frames stereo samples, and the mixer writes straight into the new
    // tail.
    recorded.resize(at + frames * kOutputChannels);
    mixer->Mix(recorded.data() + at, static_cast<size_t>(frames));
    return;
  }
  // Nothing kept: mix in pieces through a small buffer.
  constexpr uint64_t kPiece = 4096;
  scratch.resize(kPiece * kOutputChannels);
  while (frames > 0) {
    uint64_t n = std::min(frames, kPiece);
    mixer->Mix(scratch.data(), static_cast<size_t>(n));
    frames -= n;
  }
}

}  // namespace corvane

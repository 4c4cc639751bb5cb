#pragma once
// A sound decoded by somebody else and handed over as it comes, such as the
// track of a movie: one voice of the mixer whose ring the feeder appends to
// and the mixer plays from. When the feeder falls behind, the voice waits
// in silence where it is instead of skipping ahead.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sound/mixer_voice.h"
#include "sound/sound.h"
#include "sound/sound_mixer.h"

namespace corvane {

class CPushedSound {
 public:
  // Holds up to bufferMs of sound not yet played. The format must be 16-bit
  // with one or two channels at a rate the mixer accepts; otherwise the
  // sound stays silent and Push takes nothing.
  CPushedSound(std::shared_ptr<CSoundMixer> mixer, const CVoiceFormat& format, uint32_t bufferMs);
  // Leaves the mixer; what was not played yet is dropped.
  ~CPushedSound();
  CPushedSound(const CPushedSound&) = delete;
  CPushedSound& operator=(const CPushedSound&) = delete;

  const CVoiceFormat& Format() const { return format; }
  // Appends frames frames of interleaved samples in the format. What does
  // not fit beside the sound still to play is dropped; returns the frames
  // taken.
  size_t Push(const int16_t* samples, size_t frames);
  // Frames pushed and not played yet.
  uint64_t Queued();
  // 16.16 fixed point, as the mixer's gains.
  void SetGain(int32_t gain);

 private:
  std::shared_ptr<CSoundMixer> mixer;
  std::shared_ptr<CMixerVoice> voice;
  CVoiceFormat format;
  // The frames written so far; the mixer learns of them under its lock.
  uint64_t written = 0;
};

}  // namespace corvane

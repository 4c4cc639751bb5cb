/*
 * Feeds a mixer voice from outside. The constructor checks the format and sizes a ring for
 * bufferMs; Push copies frames past the published end, then moves the voice's written count under
 * the mixer's lock, and the mixer plays up to that count. Only publishing and reading played take
 * the lock. If the format check fails, voice stays null and every method does nothing.
 */
#include "sound/pushed_sound.h"

#include <algorithm>
#include <cstring>

namespace corvane {

CPushedSound::CPushedSound(std::shared_ptr<CSoundMixer> soundMixer, const CVoiceFormat& voiceFormat,
                           uint32_t bufferMs)
    : mixer(std::move(soundMixer)), format(voiceFormat) {
  if (!mixer || format.bits != 16 || format.channels < 1 || format.channels > kMaxSoundChannels ||
      format.rate == 0 || format.rate > kMaxSoundSampleRate)
    return;
  voice = std::make_shared<CMixerVoice>();
  voice->format = format;
  // At 44100 Hz and 200 ms the ring holds 8820 frames; the floor of one frame keeps the modulo in
  // Push from dividing by zero.
  voice->ringFrames = std::max<uint64_t>(1, static_cast<uint64_t>(format.rate) * bufferMs / 1000);
  voice->ring.resize(voice->ringFrames * format.BlockAlign());
  voice->playing = true;
  mixer->AddVoice(voice);
}

CPushedSound::~CPushedSound() {
  if (voice) mixer->RemoveVoice(voice);
}

uint64_t CPushedSound::Queued() {
  if (!voice) return 0;
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  return written > voice->played ? written - voice->played : 0;
}

size_t CPushedSound::Push(const int16_t* samples, size_t frames) {
  if (!voice || !samples || frames == 0) return 0;
  const uint64_t room = voice->ringFrames - std::min<uint64_t>(Queued(), voice->ringFrames);
  const uint64_t take = std::min<uint64_t>(room, frames);
  const uint32_t block = format.BlockAlign();
  const auto* from = reinterpret_cast<const uint8_t*>(samples);
  // Frames at and past the published end are the feeder's alone: the mixer
  // reads only below it, so they are written without the lock.
  for (uint64_t done = 0; done < take;) {
    const uint64_t at = (written + done) % voice->ringFrames;
    // Splits a wrapping copy: with 8820 frames, written 8800 and take 50, 20 frames go at 8800 and
    // 30 at 0.
    const uint64_t run = std::min<uint64_t>(take - done, voice->ringFrames - at);
    std::memcpy(voice->ring.data() + at * block, from + done * block, run * block);
    done += run;
  }
  written += take;
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  voice->written = written;
  return static_cast<size_t>(take);
}

void CPushedSound::SetGain(int32_t gain) {
  if (!voice) return;
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  voice->gain = gain;
}

}  // namespace corvane

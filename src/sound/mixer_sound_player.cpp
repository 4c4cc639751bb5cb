#include "sound/mixer_sound_player.h"

#include <algorithm>
#include <cstring>

namespace corvane {

bool CMixerSoundPlayer::OpenWithBuffer(std::shared_ptr<ISound> newSound, bool effect, uint32_t bufferMs) {
  Close();
  if (!newSound || !mixer) return true;
  CVoiceFormat format{newSound->GetSampleRate(), newSound->GetBitsPerSample(), newSound->GetChannels()};
  if (format.bits != 8 && format.bits != 16) return true;
  if (format.channels < 1 || format.channels > kMaxSoundChannels) return true;
  if (format.rate < 1 || format.rate > kMaxSoundSampleRate) return true;
  uint32_t align = format.BlockAlign();
  uint64_t half = std::max<uint64_t>(1, static_cast<uint64_t>(bufferMs) * format.rate / 1000);
  uint64_t dataSize = newSound->GetDataSize();
  bool whole = effect && dataSize <= kMaxEffectBytes;
  uint64_t ringFrames = whole ? dataSize / align : 2 * half;
  if (ringFrames == 0) return true;

  auto newVoice = std::make_shared<CMixerVoice>();
  newVoice->format = format;
  newVoice->ring.assign(ringFrames * align, 0);
  newVoice->ringFrames = ringFrames;
  newVoice->gain = AttenuationToGain(attenuation);
  mixer->AddVoice(newVoice);
  voice = std::move(newVoice);
  sound = std::move(newSound);
  blockAlign = align;
  halfFrames = half;
  isEffect = effect;
  wholeSound = whole;
  return false;
}

void CMixerSoundPlayer::Close() {
  if (voice) mixer->RemoveVoice(voice);
  voice.reset();
  sound.reset();
  state = kSoundStopped;
  written = 0;
  sourceDone = false;
}

int64_t CMixerSoundPlayer::ReadFrames(uint8_t* dst, uint64_t frames, bool looping, bool& sourceEnded) {
  uint64_t wanted = frames * blockAlign;
  uint64_t got = 0;
  bool justRewound = false;
  while (got < wanted) {
    int64_t n = sound->Read(dst + got, static_cast<size_t>(wanted - got));
    if (n < 0) return -1;
    got += static_cast<uint64_t>(n);
    if (got >= wanted) break;
    // A short read is the end of the source; nothing right after a rewind
    // means there is nothing to loop.
    if (!looping || (n == 0 && justRewound)) {
      sourceEnded = true;
      break;
    }
    sound->Rewind();
    justRewound = true;
  }
  uint64_t whole = got / blockAlign;
  // A torn last frame is not played.
  std::memset(dst + whole * blockAlign, 0, static_cast<size_t>(got - whole * blockAlign));
  return static_cast<int64_t>(whole);
}

bool CMixerSoundPlayer::Play(bool looping) {
  if (!voice) return true;
  if (state != kSoundStopped) Stop();
  sound->Rewind();
  // The voice is not playing, so the mixer leaves its ring alone.
  bool ended = false;
  // A whole sound goes in at once; a stream starts with its first part and
  // Update goes on filling the first half where this left off.
  const uint64_t first =
      wholeSound ? voice->ringFrames
                 : std::min<uint64_t>(halfFrames, std::max<uint64_t>(1, uint64_t{kFirstFillMs} * voice->format.rate / 1000));
  int64_t got = ReadFrames(voice->ring.data(), first, looping, ended);
  if (got <= 0) return true;
  loop = looping;
  nextHalf = 0;  // the first half plays first and is refilled first
  sourceDone = ended || wholeSound;
  if (sourceDone || static_cast<uint64_t>(got) == voice->ringFrames) {
    std::memset(voice->ring.data() + got * blockAlign, 0,
                static_cast<size_t>((voice->ringFrames - static_cast<uint64_t>(got)) * blockAlign));
    written = voice->ringFrames;
    fillOffset = 0;
  } else {
    written = static_cast<uint64_t>(got);
    fillOffset = written;
    if (fillOffset == halfFrames) {
      fillOffset = 0;
      nextHalf = 1;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    voice->played = 0;
    voice->phase = 0;
    voice->ended = false;
    voice->written = written;
    voice->repeat = wholeSound && looping;
    voice->endFrame = voice->repeat ? kNoVoiceEnd : (ended || wholeSound ? static_cast<uint64_t>(got) : kNoVoiceEnd);
    voice->gain = AttenuationToGain(attenuation);
    voice->playing = true;
  }
  state = looping ? kSoundLooping : kSoundPlayingOnce;
  return false;
}

void CMixerSoundPlayer::Update() {
  if (state == kSoundStopped || !voice) return;
  bool ended;
  uint64_t played;
  {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    ended = voice->ended;
    played = voice->played;
  }
  if (ended) {
    Finish();
    return;
  }
  if (sourceDone) return;

  uint32_t rate = voice->format.rate;
  uint64_t budget = std::max<uint64_t>(1, static_cast<uint64_t>(kRefillSliceMs) * rate / 1000);
  uint64_t margin = static_cast<uint64_t>(kRefillMarginMs) * rate / 1000;
  uint64_t ahead = written > played ? written - played : 0;
  if (ahead < margin) budget = std::max(budget, margin - ahead);
  uint64_t endFrame = kNoVoiceEnd;
  while (budget > 0 && !sourceDone) {
    // A half is refilled only once the cursor has left it for the other.
    if (fillOffset == 0 && played + halfFrames < written) break;
    uint64_t n = std::min(budget, halfFrames - fillOffset);
    uint8_t* dst = voice->ring.data() + (static_cast<uint64_t>(nextHalf) * halfFrames + fillOffset) * blockAlign;
    bool sourceEnded = false;
    int64_t got = ReadFrames(dst, n, loop, sourceEnded);
    if (got < 0) {
      Finish();
      return;
    }
    if (sourceEnded) {
      // Silence to the end of the half; the voice stops where the data ends.
      uint64_t rest = halfFrames - fillOffset;
      std::memset(dst + got * blockAlign, 0, static_cast<size_t>((rest - static_cast<uint64_t>(got)) * blockAlign));
      endFrame = written + static_cast<uint64_t>(got);
      n = rest;
      sourceDone = true;
    }
    written += n;
    fillOffset += n;
    if (fillOffset == halfFrames) {
      fillOffset = 0;
      nextHalf ^= 1;
    }
    budget -= std::min(budget, n);
  }
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  voice->written = written;
  if (endFrame != kNoVoiceEnd) voice->endFrame = endFrame;
}

void CMixerSoundPlayer::Finish() {
  FinishHandler handler = finishHandler;
  Stop();
  if (handler) handler();
}

void CMixerSoundPlayer::Stop() {
  if (voice) {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    voice->playing = false;
    voice->ended = false;
    voice->played = 0;
    voice->phase = 0;
    voice->written = 0;
    voice->endFrame = kNoVoiceEnd;
  }
  state = kSoundStopped;
  written = 0;
  nextHalf = 0;
  fillOffset = 0;
  sourceDone = false;
}

void CMixerSoundPlayer::SetVolume(int v) {
  volume = std::clamp(v, 0, 1000);
  attenuation = VolumeToAttenuation(v);
  if (!voice) return;
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  voice->gain = AttenuationToGain(attenuation);
}

}  // namespace corvane

#include "sound/mixer_sound_player.h"

#include <algorithm>
#include <cstring>

namespace corvane {

bool CMixerSoundPlayer::Prepare(CStream& s, std::shared_ptr<ISound> sound, bool effect, uint32_t bufferMs) {
  if (!sound) return true;
  CVoiceFormat format{sound->GetSampleRate(), sound->GetBitsPerSample(), sound->GetChannels()};
  if (format.bits != 8 && format.bits != 16) return true;
  if (format.channels < 1 || format.channels > kMaxSoundChannels) return true;
  if (format.rate < 1 || format.rate > kMaxSoundSampleRate) return true;
  uint32_t align = format.BlockAlign();
  uint64_t half = std::max<uint64_t>(1, static_cast<uint64_t>(bufferMs) * format.rate / 1000);
  uint64_t dataSize = sound->GetDataSize();
  bool whole = effect && dataSize <= kMaxEffectBytes;
  uint64_t ringFrames = whole ? dataSize / align : 2 * half;
  if (ringFrames == 0) return true;

  auto voice = std::make_shared<CMixerVoice>();
  voice->format = format;
  voice->ring.assign(ringFrames * align, 0);
  voice->ringFrames = ringFrames;
  s.voice = std::move(voice);
  s.sound = std::move(sound);
  s.blockAlign = align;
  s.halfFrames = half;
  s.wholeSound = whole;
  return false;
}

bool CMixerSoundPlayer::OpenWithBuffer(std::shared_ptr<ISound> newSound, bool effect, uint32_t bufferMs) {
  Close();
  if (!mixer) return true;
  if (Prepare(*stream, std::move(newSound), effect, bufferMs)) {
    stream = std::make_shared<CStream>();
    return true;
  }
  isEffect = effect;
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  stream->voice->gain = stream->gain = AttenuationToGain(attenuation);
  mixer->AddVoiceLocked(stream->voice);
  stream->published = true;
  return false;
}

bool CMixerSoundPlayer::PlayFile(const std::shared_ptr<CSoundLoaders>& loaders, const std::string& name, bool effect,
                                 bool looping) {
  CSoundWorker* worker = mixer ? mixer->Worker() : nullptr;
  if (!worker) return ISoundPlayer::PlayFile(loaders, name, effect, looping);
  Close();
  loadFailed = false;
  if (!loaders || loaders->LacksFile(name)) return true;
  isEffect = effect;
  stream->gain = AttenuationToGain(attenuation);
  // Reading the file, setting up its decoder, allocating the ring and the
  // first fill are the slow part of starting a sound: all on the worker.
  job = worker->Post([s = stream, m = mixer.get(), loaders, name, effect, looping] {
    std::shared_ptr<ISound> sound;
    if (loaders->LoadByName(sound, name) || Prepare(*s, std::move(sound), effect, kStreamHalfMs)) {
      s->failed = true;
      return;
    }
    bool ended = false;
    int64_t got = FirstFill(*s, looping, ended);
    if (got <= 0) {
      s->failed = true;
      return;
    }
    std::lock_guard<std::mutex> lock(m->Mutex());
    if (s->dropped) return;
    StartVoice(*s, got, ended);
    m->AddVoiceLocked(s->voice);
    s->published = true;
  });
  state = looping ? kSoundLooping : kSoundPlayingOnce;
  return false;
}

bool CMixerSoundPlayer::JobPending() {
  if (job == 0) return false;
  if (!mixer->Worker()->IsDone(job)) return true;
  job = 0;
  return false;
}

void CMixerSoundPlayer::WaitForJob() {
  if (job == 0) return;
  mixer->Worker()->Wait(job);
  job = 0;
}

void CMixerSoundPlayer::Close() {
  if (mixer) {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    // A job still running keeps its stream and adds nothing once it sees
    // this; the player starts afresh without waiting for it.
    stream->dropped = true;
    if (stream->published) mixer->RemoveVoiceLocked(stream->voice);
  }
  int32_t gain = stream->gain;
  stream = std::make_shared<CStream>();
  stream->gain = gain;
  job = 0;
  state = kSoundStopped;
}

int64_t CMixerSoundPlayer::ReadFrames(CStream& s, uint8_t* dst, uint64_t frames, bool looping, bool& sourceEnded) {
  const uint32_t blockAlign = s.blockAlign;
  uint64_t wanted = frames * blockAlign;
  uint64_t got = 0;
  bool justRewound = false;
  while (got < wanted) {
    int64_t n = s.sound->Read(dst + got, static_cast<size_t>(wanted - got));
    if (n < 0) return -1;
    got += static_cast<uint64_t>(n);
    if (got >= wanted) break;
    // A short read is the end of the source; nothing right after a rewind
    // means there is nothing to loop.
    if (!looping || (n == 0 && justRewound)) {
      sourceEnded = true;
      break;
    }
    s.sound->Rewind();
    justRewound = true;
  }
  uint64_t whole = got / blockAlign;
  // A torn last frame is not played.
  std::memset(dst + whole * blockAlign, 0, static_cast<size_t>(got - whole * blockAlign));
  return static_cast<int64_t>(whole);
}

int64_t CMixerSoundPlayer::FirstFill(CStream& s, bool looping, bool& ended) {
  CMixerVoice& voice = *s.voice;
  s.sound->Rewind();
  // The voice is not playing, so the mixer leaves its ring alone. A whole
  // sound goes in at once; a stream starts with its first part and Update
  // goes on filling the first half where this left off.
  const uint64_t first =
      s.wholeSound ? voice.ringFrames
                   : std::min<uint64_t>(s.halfFrames,
                                        std::max<uint64_t>(1, uint64_t{kFirstFillMs} * voice.format.rate / 1000));
  int64_t got = ReadFrames(s, voice.ring.data(), first, looping, ended);
  if (got <= 0) return got;
  s.loop = looping;
  s.nextHalf = 0;  // the first half plays first and is refilled first
  s.sourceDone = ended || s.wholeSound;
  s.endFrame = kNoVoiceEnd;
  if (s.sourceDone || static_cast<uint64_t>(got) == voice.ringFrames) {
    std::memset(voice.ring.data() + got * s.blockAlign, 0,
                static_cast<size_t>((voice.ringFrames - static_cast<uint64_t>(got)) * s.blockAlign));
    s.written = voice.ringFrames;
    s.fillOffset = 0;
  } else {
    s.written = static_cast<uint64_t>(got);
    s.fillOffset = s.written;
    if (s.fillOffset == s.halfFrames) {
      s.fillOffset = 0;
      s.nextHalf = 1;
    }
  }
  return got;
}

void CMixerSoundPlayer::StartVoice(CStream& s, int64_t got, bool ended) {
  CMixerVoice& voice = *s.voice;
  voice.played = 0;
  voice.phase = 0;
  voice.ended = false;
  voice.written = s.written;
  voice.repeat = s.wholeSound && s.loop;
  voice.endFrame = voice.repeat ? kNoVoiceEnd : (ended || s.wholeSound ? static_cast<uint64_t>(got) : kNoVoiceEnd);
  voice.gain = s.gain;
  voice.playing = true;
}

bool CMixerSoundPlayer::Play(bool looping) {
  if (!stream->voice || !stream->published) return true;
  if (state != kSoundStopped) Stop();
  bool ended = false;
  int64_t got = FirstFill(*stream, looping, ended);
  if (got <= 0) return true;
  {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    stream->gain = AttenuationToGain(attenuation);
    StartVoice(*stream, got, ended);
  }
  state = looping ? kSoundLooping : kSoundPlayingOnce;
  return false;
}

bool CMixerSoundPlayer::NeedsRefill(const CStream& s, uint64_t played) {
  // A half is refilled only once the cursor has left it for the other.
  return !s.sourceDone && !(s.fillOffset == 0 && played + s.halfFrames < s.written);
}

void CMixerSoundPlayer::Refill(CStream& s, uint64_t played) {
  uint32_t rate = s.voice->format.rate;
  uint64_t budget = std::max<uint64_t>(1, static_cast<uint64_t>(kRefillSliceMs) * rate / 1000);
  uint64_t margin = static_cast<uint64_t>(kRefillMarginMs) * rate / 1000;
  uint64_t ahead = s.written > played ? s.written - played : 0;
  if (ahead < margin) budget = std::max(budget, margin - ahead);
  while (budget > 0 && NeedsRefill(s, played)) {
    uint64_t n = std::min(budget, s.halfFrames - s.fillOffset);
    uint8_t* dst =
        s.voice->ring.data() + (static_cast<uint64_t>(s.nextHalf) * s.halfFrames + s.fillOffset) * s.blockAlign;
    bool sourceEnded = false;
    int64_t got = ReadFrames(s, dst, n, s.loop, sourceEnded);
    if (got < 0) {
      s.failed = true;
      return;
    }
    if (sourceEnded) {
      // Silence to the end of the half; the voice stops where the data ends.
      uint64_t rest = s.halfFrames - s.fillOffset;
      std::memset(dst + got * s.blockAlign, 0, static_cast<size_t>((rest - static_cast<uint64_t>(got)) * s.blockAlign));
      s.endFrame = s.written + static_cast<uint64_t>(got);
      n = rest;
      s.sourceDone = true;
    }
    s.written += n;
    s.fillOffset += n;
    if (s.fillOffset == s.halfFrames) {
      s.fillOffset = 0;
      s.nextHalf ^= 1;
    }
    budget -= std::min(budget, n);
  }
}

void CMixerSoundPlayer::Update() {
  if (state == kSoundStopped) return;
  // The worker still has this player's last job: its results are for a
  // later frame.
  if (JobPending()) return;
  if (stream->failed) {
    // Never heard: the file was missing by the time the worker read it, or
    // it does not decode.
    loadFailed = !stream->published;
    Finish();
    return;
  }
  if (!stream->voice) return;
  bool ended;
  uint64_t played;
  {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    ended = stream->voice->ended;
    played = stream->voice->played;
  }
  if (ended) {
    Finish();
    return;
  }
  if (!NeedsRefill(*stream, played)) return;
  auto refill = [m = mixer.get(), played](CStream& s) {
    Refill(s, played);
    if (s.failed) return;
    std::lock_guard<std::mutex> lock(m->Mutex());
    if (s.dropped) return;
    s.voice->written = s.written;
    if (s.endFrame != kNoVoiceEnd) s.voice->endFrame = s.endFrame;
  };
  if (CSoundWorker* worker = mixer->Worker()) {
    job = worker->Post([s = stream, refill] { refill(*s); });
    return;
  }
  refill(*stream);
  if (stream->failed) Finish();
}

void CMixerSoundPlayer::Finish() {
  FinishHandler handler = finishHandler;
  Stop();
  if (handler) handler();
}

void CMixerSoundPlayer::Stop() {
  WaitForJob();
  CStream& s = *stream;
  if (s.voice && mixer) {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    s.voice->playing = false;
    s.voice->ended = false;
    s.voice->played = 0;
    s.voice->phase = 0;
    s.voice->written = 0;
    s.voice->endFrame = kNoVoiceEnd;
  }
  state = kSoundStopped;
  s.written = 0;
  s.nextHalf = 0;
  s.fillOffset = 0;
  s.sourceDone = false;
  s.failed = false;
  s.endFrame = kNoVoiceEnd;
}

void CMixerSoundPlayer::SetVolume(int v) {
  volume = std::clamp(v, 0, 1000);
  attenuation = VolumeToAttenuation(v);
  if (!mixer) return;
  std::lock_guard<std::mutex> lock(mixer->Mutex());
  stream->gain = AttenuationToGain(attenuation);
  if (stream->published) stream->voice->gain = stream->gain;
}

}  // namespace corvane

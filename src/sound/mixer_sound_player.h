#pragma once
// A player that is one voice of a CSoundMixer. Effects hold their whole
// sound in the voice's ring; streams go through a ring of two halves that
// Update refills, a slice per frame, while the other half plays.
#include <memory>

#include "sound/mixer_voice.h"
#include "sound/sound_mixer.h"
#include "sound/sound_player.h"

namespace corvane {

// Each half of a stream's ring holds this much sound.
inline constexpr uint32_t kStreamHalfMs = 5000;
// An Update decodes at most this much of a stream, so that refilling a half
// is spread over many frames instead of stalling one (at 60 frames per
// second a half is refilled in 100 frames, 1.7 s, well before it plays)...
inline constexpr uint32_t kRefillSliceMs = 50;
// ...unless less than this is left ahead of the cursor (frames came slowly):
// then it decodes up to it at once rather than let the sound break up.
inline constexpr uint32_t kRefillMarginMs = 1000;
// What Play decodes of a stream before it starts: the margin, so that the
// slices of the following frames keep ahead of the cursor. Update fills the
// rest of the ring; starting a stream never decodes its 10 s ring at once.
inline constexpr uint32_t kFirstFillMs = kRefillMarginMs;
// Effects bigger than this stream instead of being held whole (the length
// of a Vorbis stream comes from the file and may lie).
inline constexpr uint64_t kMaxEffectBytes = uint64_t{64} << 20;

class CMixerSoundPlayer : public ISoundPlayer {
 public:
  explicit CMixerSoundPlayer(std::shared_ptr<CSoundMixer> mixer) : mixer(std::move(mixer)) {}
  ~CMixerSoundPlayer() override { Close(); }
  CMixerSoundPlayer(const CMixerSoundPlayer&) = delete;
  CMixerSoundPlayer& operator=(const CMixerSoundPlayer&) = delete;

  bool Open(std::shared_ptr<ISound> sound, bool isEffect) override {
    return OpenWithBuffer(std::move(sound), isEffect, kStreamHalfMs);
  }
  // bufferMs is the length of one half of a stream's ring.
  bool OpenWithBuffer(std::shared_ptr<ISound> sound, bool isEffect, uint32_t bufferMs);
  void Close() override;
  void Update() override;
  bool Play(bool loop) override;
  void Stop() override;
  int GetState() const override { return state; }
  int GetVolume() const override { return volume; }
  FinishHandler GetFinishHandler() const override { return finishHandler; }
  void SetVolume(int v) override;
  void SetFinishHandler(FinishHandler handler) override { finishHandler = std::move(handler); }
  void ClearFinishHandler() override { finishHandler = nullptr; }

  // Hundredths of a decibel, from the last SetVolume.
  int32_t GetAttenuation() const { return attenuation; }
  // Whether the open sound plays from one whole buffer.
  bool HoldsWholeSound() const { return wholeSound; }

 private:
  // Reads up to frames frames into dst, rewinding the source at its end when
  // loop is set. Returns the frames read (-1 when the source fails); sets
  // sourceEnded when the source has no more.
  int64_t ReadFrames(uint8_t* dst, uint64_t frames, bool loop, bool& sourceEnded);
  // Stops, then calls the finish handler, which may destroy this player.
  void Finish();

  std::shared_ptr<CSoundMixer> mixer;
  std::shared_ptr<CMixerVoice> voice;
  std::shared_ptr<ISound> sound;
  uint32_t blockAlign = 0;
  uint64_t halfFrames = 0;
  bool isEffect = false;
  bool wholeSound = false;
  int state = kSoundStopped;
  bool loop = false;
  int volume = 1000;
  int32_t attenuation = 0;
  FinishHandler finishHandler;
  // Which half of a stream's ring is refilled next (0 or 1), and how much of
  // it already is; together they are always written % ringFrames.
  int nextHalf = 0;
  uint64_t fillOffset = 0;
  // Frames put in the ring since Play (the voice's written).
  uint64_t written = 0;
  // The source has ended: the voice knows where, nothing more to refill.
  bool sourceDone = false;
};

class CMixerSoundPlayerFactory : public ISoundPlayerFactory {
 public:
  explicit CMixerSoundPlayerFactory(std::shared_ptr<CSoundMixer> mixer) : mixer(std::move(mixer)) {}
  std::unique_ptr<ISoundPlayer> Create() override { return std::make_unique<CMixerSoundPlayer>(mixer); }
  const std::shared_ptr<CSoundMixer>& Mixer() const { return mixer; }

 private:
  std::shared_ptr<CSoundMixer> mixer;
};

}  // namespace corvane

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
  explicit CMixerSoundPlayer(std::shared_ptr<CSoundMixer> mixer)
      : mixer(std::move(mixer)), stream(std::make_shared<CStream>()) {}
  ~CMixerSoundPlayer() override { Close(); }
  CMixerSoundPlayer(const CMixerSoundPlayer&) = delete;
  CMixerSoundPlayer& operator=(const CMixerSoundPlayer&) = delete;

  bool Open(std::shared_ptr<ISound> sound, bool isEffect) override {
    return OpenWithBuffer(std::move(sound), isEffect, kStreamHalfMs);
  }
  // bufferMs is the length of one half of a stream's ring.
  bool OpenWithBuffer(std::shared_ptr<ISound> sound, bool isEffect, uint32_t bufferMs);
  // With the mixer's worker, only the look for the file happens here: the
  // worker decodes it, makes the voice and fills the ring, and the sound is
  // heard from the first mix after that (an output on the engine clock waits
  // for it). A file that turns out not to decode ends the sound at the next
  // Update, as a sound that ended. Without a worker, as Open then Play.
  bool PlayFile(const std::shared_ptr<CSoundLoaders>& loaders, const std::string& name, bool isEffect,
                bool loop) override;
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
  bool HoldsWholeSound() const { return stream->wholeSound; }
  bool LoadFailed() const override { return loadFailed; }

 private:
  // What reading and decoding work on. The frame thread's while no job of
  // this player is queued on the worker, the job's while one is; a job keeps
  // it alive, so a player may go while its job still runs.
  struct CStream {
    std::shared_ptr<ISound> sound;
    std::shared_ptr<CMixerVoice> voice;
    uint32_t blockAlign = 0;
    uint64_t halfFrames = 0;
    bool wholeSound = false;
    bool loop = false;
    // Which half of a stream's ring is refilled next (0 or 1), and how much
    // of it already is; together they are always written % ringFrames.
    int nextHalf = 0;
    uint64_t fillOffset = 0;
    // Frames put in the ring since Play (the voice's written).
    uint64_t written = 0;
    // The source has ended: the voice knows where, nothing more to refill.
    bool sourceDone = false;
    // Where the last refill found the source's end (kNoVoiceEnd: not yet).
    uint64_t endFrame = kNoVoiceEnd;
    // The source failed, or the file did not decode.
    bool failed = false;
    // Under the mixer's lock: the voice is in the mixer; the player has let
    // go of this stream, so a job finishing late adds nothing to the mixer.
    bool published = false;
    bool dropped = false;
    int32_t gain = kUnityGain;
  };

  // Makes the voice and ring for sound (not yet in the mixer). True on failure.
  static bool Prepare(CStream& s, std::shared_ptr<ISound> sound, bool isEffect, uint32_t bufferMs);
  // Play's first fill; -1 on failure, else the frames read, with ended set
  // when the source ended within them.
  static int64_t FirstFill(CStream& s, bool loop, bool& ended);
  // Puts the first fill in the voice's fields and starts it; under the lock.
  static void StartVoice(CStream& s, int64_t got, bool ended);
  // An Update's refill, given where the cursor was. False when the ring
  // wants nothing now.
  static bool NeedsRefill(const CStream& s, uint64_t played);
  static void Refill(CStream& s, uint64_t played);
  // Reads up to frames frames into dst, rewinding the source at its end when
  // loop is set. Returns the frames read (-1 when the source fails); sets
  // sourceEnded when the source has no more.
  static int64_t ReadFrames(CStream& s, uint8_t* dst, uint64_t frames, bool loop, bool& sourceEnded);
  // Stops, then calls the finish handler, which may destroy this player.
  void Finish();
  // Whether a job of this player is still queued or running.
  bool JobPending();
  void WaitForJob();

  std::shared_ptr<CSoundMixer> mixer;
  std::shared_ptr<CStream> stream;
  uint64_t job = 0;
  bool isEffect = false;
  int state = kSoundStopped;
  int volume = 1000;
  int32_t attenuation = 0;
  bool loadFailed = false;
  FinishHandler finishHandler;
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

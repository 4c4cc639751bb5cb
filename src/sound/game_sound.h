#pragma once
// The sound of a running game: a music manager with its current track (and
// the one being cross-faded out), an effects manager whose channels scripts
// name by id (voices are effects too), the fades that move them, and the
// records a save keeps. Its players play into a mixer it is given (see
// CSoundOutput). It knows nothing of the interpreter: the sound tags call
// it, and sound-finish handlers are plain functions.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "motion/tween_registry.h"
#include "sound/sound_loaders.h"
#include "sound/sound_manager.h"
#include "sound/sound_mixer.h"
#include "sound/sound_records.h"

namespace corvane {

// Music fades (splay, sfadein, sfadeout, sfade) and effect fades ease in
// along a sine; cross-fades ease out along one. Fades start from volume 1,
// never 0.
inline constexpr int32_t kMusicFadeEase = 19;
inline constexpr int32_t kCrossFadeEase = 20;
inline constexpr int32_t kEffectFadeEase = 19;
inline constexpr int32_t kFadeFloor = 1;

class CGameSound {
 public:
  using FinishHandler = CSoundManager::FinishHandler;
  // The gain of an effect id, when the game set one (s.segain.<id>).
  using GainLookup = std::function<bool(const std::string& id, int32_t& gain)>;

  CGameSound(std::shared_ptr<CSoundLoaders> loaders, std::shared_ptr<CSoundMixer> mixer);
  ~CGameSound();
  CGameSound(const CGameSound&) = delete;
  CGameSound& operator=(const CGameSound&) = delete;

  // Stops everything and makes both managers anew. The fades are cancelled
  // first: they name channels of the old managers, whose numbers the new
  // ones give out again. Records are forgotten. New loaders (the game's
  // character set may have changed) replace the old ones when given.
  void Reset(std::shared_ptr<CSoundLoaders> newLoaders = nullptr);
  // Once per frame, after the output has mixed: both managers refill and
  // run the finish handlers of what ended.
  void Update();
  // Reports of sounds whose files turned out not to load (see
  // CSoundManager::SetFailureReport), music first.
  std::vector<CSoundManager::FailureReport> TakeFailures();
  // Per frame: the master volumes, then each effect id's gain, unless a
  // fade of that id runs. Ids whose sound ended are forgotten here.
  void ApplyVolumes(int32_t musicVolume, int32_t effectVolume, const GainLookup& gainOf);

  // ---- music (true on failure: the file cannot be played) ----
  // splay/sfadein: the old tracks stop at once.
  bool PlayMusic(const std::string& file, bool loop, int32_t timeMs, int32_t gain);
  // sstop/sfadeout.
  void StopMusic(int32_t timeMs);
  // sfade.
  void FadeMusic(int32_t timeMs, int32_t gain);
  // sxfade: a running cross-fade's older track is cut at once.
  bool CrossFadeMusic(const std::string& file, bool loop, int32_t timeMs, int32_t gain);

  // ---- effects and voices by id ----
  // Stops the id's channel and cancels its fade (the first step of seplay,
  // also when nothing is played after it).
  void DropEffect(const std::string& id);
  // seplay after DropEffect. True on failure.
  bool PlayEffect(const std::string& id, const std::string& file, bool loop, int32_t timeMs, int32_t gain);
  // sestop/sefadeout.
  void StopEffect(const std::string& id, int32_t timeMs);
  bool IsEffectPlaying(const std::string& id) const;

  // ---- finish handlers (an empty handler removes) ----
  // On the current music track.
  void SetMusicFinishHandler(FinishHandler handler);
  // On the id's channel, if there is one.
  void SetEffectFinishHandler(const std::string& id, FinishHandler handler);

  // ---- state, for the tags' records and for tests ----
  CSoundManager& Music() { return *bgm; }
  CSoundManager& Effects() { return *se; }
  int32_t MusicChannel() const { return bgmChannel; }
  int32_t OldMusicChannel() const { return bgmOldChannel; }
  // 0 when the id names no channel.
  int32_t EffectChannel(const std::string& id) const;
  TweenHandle MusicFadeIn() const { return bgmFadeIn; }
  TweenHandle MusicFadeOut() const { return bgmFadeOut; }
  TweenHandle EffectFade(const std::string& id) const;
  const std::map<std::string, int32_t>& EffectIds() const { return seChannels; }
  CSoundRecords& Records() { return records; }

 private:
  void MakeManagers();
  void CancelFades();
  TweenHandle FadeMusicChannel(int32_t channel, int32_t from, int32_t to, int32_t timeMs, int32_t ease,
                               bool removeAtEnd);
  static void Cancel(TweenHandle& handle);

  std::shared_ptr<CSoundLoaders> loaders;
  std::shared_ptr<CSoundMixer> mixer;
  std::shared_ptr<CSoundManager> bgm;
  std::shared_ptr<CSoundManager> se;
  int32_t bgmChannel = 0;
  int32_t bgmOldChannel = 0;
  TweenHandle bgmFadeIn = 0;
  TweenHandle bgmFadeOut = 0;
  std::map<std::string, int32_t> seChannels;
  std::map<std::string, TweenHandle> seFades;
  CSoundRecords records;
};

}  // namespace corvane

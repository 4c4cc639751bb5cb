/*
 * Drives music and effects through two CSoundManager instances that share one mixer-backed player
 * factory, and moves their volumes with tweens from StartSoundFade. Music keeps a current channel
 * and an outgoing one. Effects keep an id-to-channel map alongside an id-to-tween map. Fade
 * completions capture this and a channel number, so each one checks that its slot or id still
 * names that channel before clearing it. All stored fade handles are cancelled before the managers
 * are rebuilt or this object is destroyed.
 */
#include "sound/game_sound.h"

#include "sound/mixer_sound_player.h"
#include "sound/sound_fade.h"

namespace corvane {

CGameSound::CGameSound(std::shared_ptr<CSoundLoaders> loaders, std::shared_ptr<CSoundMixer> mixer)
    : loaders(std::move(loaders)), mixer(std::move(mixer)) {
  MakeManagers();
}

CGameSound::~CGameSound() {
  // The fades' completions refer to this object.
  CancelFades();
}

void CGameSound::MakeManagers() {
  // Both managers share one factory, so every player they create is a voice of the same mixer.
  auto factory = std::make_shared<CMixerSoundPlayerFactory>(mixer);
  bgm = std::make_shared<CSoundManager>(factory, loaders);
  se = std::make_shared<CSoundManager>(factory, loaders);
}

void CGameSound::Cancel(TweenHandle& handle) {
  if (handle != 0) CTweenRegistry::Instance().CancelTween(handle);
  handle = 0;
}

void CGameSound::CancelFades() {
  Cancel(bgmFadeIn);
  Cancel(bgmFadeOut);
  for (auto& [id, handle] : seFades) Cancel(handle);
  seFades.clear();
}

void CGameSound::Reset(std::shared_ptr<CSoundLoaders> newLoaders) {
  CancelFades();
  // A null argument keeps the current loaders, so a plain Reset reuses them.
  if (newLoaders) loaders = std::move(newLoaders);
  // The old players stop as their managers go.
  bgm.reset();
  se.reset();
  MakeManagers();
  bgmChannel = bgmOldChannel = 0;
  seChannels.clear();
  records.Clear();
}

void CGameSound::Update() {
  // The managers are held across the calls: a handler may reset the game.
  std::shared_ptr<CSoundManager> music = bgm;
  std::shared_ptr<CSoundManager> effects = se;
  music->Update();
  effects->Update();
}

std::vector<CSoundManager::FailureReport> CGameSound::TakeFailures() {
  std::vector<CSoundManager::FailureReport> all = bgm->TakeFailures();
  for (auto& report : se->TakeFailures()) all.push_back(std::move(report));
  return all;
}

void CGameSound::ApplyVolumes(int32_t musicVolume, int32_t effectVolume, const GainLookup& gainOf) {
  if (bgm->GetMasterVolume() != musicVolume) bgm->SetMasterVolume(musicVolume);
  if (se->GetMasterVolume() != effectVolume) se->SetMasterVolume(effectVolume);
  const CTweenRegistry& tweens = CTweenRegistry::Instance();
  for (auto it = seChannels.begin(); it != seChannels.end();) {
    const std::string& id = it->first;
    const int32_t channel = it->second;
    auto fade = seFades.find(id);
    // While the id's fade runs, its gain belongs to the tween, so the game-set gain is not
    // applied, and the entry is kept even if the sound has ended.
    if (fade != seFades.end() && tweens.IsTweenRunning(fade->second)) {
      ++it;
      continue;
    }
    // An ended sound loses both its id and any leftover fade handle here, so later lookups return
    // 0.
    if (!se->IsPlaying(channel)) {
      if (fade != seFades.end()) seFades.erase(fade);
      it = seChannels.erase(it);
      continue;
    }
    int32_t gain = 0;
    // The gain is set only when a lookup is given, it has a gain for the id, and that gain differs
    // from the channel's volume.
    if (gainOf && gainOf(id, gain) && gain != se->GetVolume(channel)) se->SetVolume(channel, gain);
    ++it;
  }
}

TweenHandle CGameSound::FadeMusicChannel(int32_t channel, int32_t from, int32_t to, int32_t timeMs, int32_t ease,
                                         bool removeAtEnd) {
  CSoundFade fade;
  fade.from = from;
  fade.to = to;
  fade.durationMs = timeMs;
  fade.ease = ease;
  fade.removeAtEnd = removeAtEnd;
  // A removing fade clears whichever music slot still holds its channel, so neither slot names a
  // channel the manager has dropped.
  if (removeAtEnd)
    fade.onComplete = [this, channel] {
      if (bgmChannel == channel) bgmChannel = 0;
      if (bgmOldChannel == channel) bgmOldChannel = 0;
    };
  return StartSoundFade(bgm, channel, std::move(fade));
}

bool CGameSound::PlayMusic(const std::string& file, bool loop, int32_t timeMs, int32_t gain) {
  bgm->Remove(bgmChannel);
  bgm->Remove(bgmOldChannel);
  Cancel(bgmFadeIn);
  Cancel(bgmFadeOut);
  bgmOldChannel = 0;
  // With a fade, the track starts at kFadeFloor and the tween raises it to gain. With timeMs of 0
  // or below, it starts at gain directly.
  bgmChannel = bgm->Play(file, false, loop, timeMs < 1 ? gain : kFadeFloor);
  if (bgmChannel == 0) return true;
  if (timeMs > 0) bgmFadeIn = FadeMusicChannel(bgmChannel, kFadeFloor, gain, timeMs, kMusicFadeEase, false);
  return false;
}

void CGameSound::StopMusic(int32_t timeMs) {
  Cancel(bgmFadeIn);
  if (timeMs < 1) {
    bgm->Remove(bgmChannel);
    bgmChannel = 0;
    return;
  }
  if (!bgm->Has(bgmChannel)) return;
  // The fade-out is stored in bgmFadeIn, so a later PlayMusic, FadeMusic or StopMusic cancels it.
  // When it completes, it removes the channel.
  bgmFadeIn = FadeMusicChannel(bgmChannel, bgm->GetVolume(bgmChannel), kFadeFloor, timeMs, kMusicFadeEase, true);
}

void CGameSound::FadeMusic(int32_t timeMs, int32_t gain) {
  Cancel(bgmFadeIn);
  if (!bgm->Has(bgmChannel)) return;
  if (timeMs < 1)
    bgm->SetVolume(bgmChannel, gain);
  else
    bgmFadeIn = FadeMusicChannel(bgmChannel, bgm->GetVolume(bgmChannel), gain, timeMs, kMusicFadeEase, false);
}

bool CGameSound::CrossFadeMusic(const std::string& file, bool loop, int32_t timeMs, int32_t gain) {
  // Only the track already fading out is cut, and the current track becomes the outgoing one. For
  // example, with A playing, a cross-fade to B moves A to bgmOldChannel. A second cross-fade to C
  // then removes A and fades out B.
  bgm->Remove(bgmOldChannel);
  Cancel(bgmFadeIn);
  Cancel(bgmFadeOut);
  bgmOldChannel = bgmChannel;
  bgmChannel = bgm->Play(file, false, loop, timeMs < 1 ? gain : kFadeFloor);
  if (timeMs < 1) {
    bgm->Remove(bgmOldChannel);
    bgmOldChannel = 0;
  } else if (bgm->Has(bgmOldChannel)) {
    bgmFadeOut = FadeMusicChannel(bgmOldChannel, bgm->GetVolume(bgmOldChannel), kFadeFloor, timeMs,
                                  kCrossFadeEase, true);
  }
  // The old track's fade-out starts before the new file is checked, so a failed cross-fade still
  // fades out the previous music.
  if (bgmChannel == 0) return true;
  if (timeMs > 0) bgmFadeIn = FadeMusicChannel(bgmChannel, kFadeFloor, gain, timeMs, kCrossFadeEase, false);
  return false;
}

void CGameSound::DropEffect(const std::string& id) {
  auto it = seChannels.find(id);
  if (it != seChannels.end()) {
    se->Remove(it->second);
    seChannels.erase(it);
  }
  // Left running, the old fade would end on the removed channel and then
  // drop the id from under the sound played next.
  auto fade = seFades.find(id);
  if (fade != seFades.end()) {
    Cancel(fade->second);
    seFades.erase(fade);
  }
}

bool CGameSound::PlayEffect(const std::string& id, const std::string& file, bool loop, int32_t timeMs,
                            int32_t gain) {
  DropEffect(id);
  const int32_t channel = se->Play(file, true, loop, timeMs < 1 ? gain : kFadeFloor);
  if (channel == 0) return true;
  seChannels[id] = channel;
  if (timeMs >= 1) {
    CSoundFade fade;
    fade.from = kFadeFloor;
    fade.to = gain;
    fade.durationMs = timeMs;
    fade.ease = kEffectFadeEase;
    // This completion forgets only the fade handle, and only when the id still names this channel,
    // so a newer play of the id keeps its own fade.
    fade.onComplete = [this, id, channel] {
      auto it = seChannels.find(id);
      if (it != seChannels.end() && it->second == channel) seFades.erase(id);
    };
    seFades[id] = StartSoundFade(se, channel, std::move(fade));
  }
  return false;
}

void CGameSound::StopEffect(const std::string& id, int32_t timeMs) {
  if (timeMs < 1) {
    DropEffect(id);
    return;
  }
  auto it = seChannels.find(id);
  if (it == seChannels.end()) return;
  const int32_t channel = it->second;
  auto old = seFades.find(id);
  // The running fade is cancelled so that two tweens never move the same channel. The new fade
  // starts from whatever volume the old one left.
  if (old != seFades.end()) Cancel(old->second);
  CSoundFade fade;
  fade.from = se->GetVolume(channel);
  fade.to = kFadeFloor;
  fade.durationMs = timeMs;
  fade.ease = kEffectFadeEase;
  fade.removeAtEnd = true;
  // The id may name a newer channel by the time the fade ends.
  fade.onComplete = [this, id, channel] {
    auto named = seChannels.find(id);
    if (named == seChannels.end() || named->second != channel) return;
    seChannels.erase(named);
    seFades.erase(id);
  };
  seFades[id] = StartSoundFade(se, channel, std::move(fade));
}

bool CGameSound::IsEffectPlaying(const std::string& id) const {
  auto it = seChannels.find(id);
  return it != seChannels.end() && se->IsPlaying(it->second);
}

int32_t CGameSound::EffectChannel(const std::string& id) const {
  auto it = seChannels.find(id);
  return it == seChannels.end() ? 0 : it->second;
}

TweenHandle CGameSound::EffectFade(const std::string& id) const {
  auto it = seFades.find(id);
  return it == seFades.end() ? 0 : it->second;
}

void CGameSound::SetMusicFinishHandler(FinishHandler handler) { bgm->SetFinishHandler(bgmChannel, std::move(handler)); }

void CGameSound::SetEffectFinishHandler(const std::string& id, FinishHandler handler) {
  auto it = seChannels.find(id);
  if (it != seChannels.end()) se->SetFinishHandler(it->second, std::move(handler));
}

}  // namespace corvane

#include "sound/sound_manager.h"

#include <utility>

namespace corvane {

void CSoundManager::ForgetEnded() {
  for (auto it = channels.begin(); it != channels.end();) {
    if (it->second.player->GetState() == kSoundStopped)
      it = channels.erase(it);
    else
      ++it;
  }
}

int32_t CSoundManager::Play(const std::string& file, bool isEffect, bool loop, int32_t volume) {
  ForgetEnded();
  if (!factory || !loader) return 0;
  std::unique_ptr<ISoundPlayer> player = factory->Create();
  if (!player) return 0;
  // The volume goes first: a player that decodes elsewhere starts the
  // sound as soon as it can.
  player->SetVolume(Scaled(volume));
  if (player->PlayFile(loader, file, isEffect, loop)) return 0;
  // Numbers are never reused, so a stale number held by a fade or a script
  // id can never reach a later channel.
  if (nextChannel == INT32_MAX) return 0;
  const int32_t channel = nextChannel++;
  // The player only marks the end; the handler runs once every channel is
  // updated (see Update).
  player->SetFinishHandler([this, channel] { ended.push_back(channel); });
  channels.emplace(channel, CChannel{std::move(player), volume, nullptr});
  return channel;
}

void CSoundManager::Remove(int32_t channel) {
  auto it = channels.find(channel);
  if (it == channels.end()) return;
  // Taken out of the map before the player goes, whose destructor stops it.
  CChannel gone = std::move(it->second);
  channels.erase(it);
}

bool CSoundManager::IsPlaying(int32_t channel) const {
  auto it = channels.find(channel);
  return it != channels.end() && it->second.player->GetState() != kSoundStopped;
}

int32_t CSoundManager::GetVolume(int32_t channel) const {
  auto it = channels.find(channel);
  return it == channels.end() ? -1 : it->second.volume;
}

void CSoundManager::SetVolume(int32_t channel, int32_t volume) {
  auto it = channels.find(channel);
  if (it == channels.end()) return;
  it->second.volume = volume;
  it->second.player->SetVolume(Scaled(volume));
}

void CSoundManager::SetMasterVolume(int32_t volume) {
  masterVolume = volume;
  for (auto& [number, channel] : channels) channel.player->SetVolume(Scaled(channel.volume));
}

void CSoundManager::SetFinishHandler(int32_t channel, FinishHandler handler) {
  auto it = channels.find(channel);
  if (it != channels.end()) it->second.onFinish = std::move(handler);
}

void CSoundManager::ClearFinishHandler(int32_t channel) { SetFinishHandler(channel, nullptr); }

bool CSoundManager::HasFinishHandler(int32_t channel) const {
  auto it = channels.find(channel);
  return it != channels.end() && it->second.onFinish != nullptr;
}

ISoundPlayer* CSoundManager::Player(int32_t channel) const {
  auto it = channels.find(channel);
  return it == channels.end() ? nullptr : it->second.player.get();
}

void CSoundManager::SetFailureReport(int32_t channel, FailureReport report) {
  auto it = channels.find(channel);
  if (it != channels.end()) it->second.failureReport = std::move(report);
}

void CSoundManager::Update() {
  ended.clear();
  for (auto& [number, channel] : channels) channel.player->Update();
  // A handler runs script code that may remove or add channels: never
  // while the loop above walks the map. Each is taken out before it runs,
  // so it runs once even if the handler plays the channel's sound again.
  std::vector<int32_t> finished;
  finished.swap(ended);
  for (int32_t number : finished) {
    auto it = channels.find(number);
    if (it == channels.end()) continue;
    if (it->second.player->LoadFailed() && it->second.failureReport)
      failures.push_back(std::move(it->second.failureReport));
    if (!it->second.onFinish) continue;
    FinishHandler handler = std::move(it->second.onFinish);
    it->second.onFinish = nullptr;
    handler();
  }
}

}  // namespace corvane

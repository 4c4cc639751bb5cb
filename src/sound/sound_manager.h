#pragma once
// A numbered set of playing sounds (channels) under one master volume. The
// engine keeps two: one for music and one for effects and voices. Channel
// numbers start at 1 and are never reused; 0 stands for no channel.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_loaders.h"
#include "sound/sound_player.h"

namespace corvane {

class CSoundManager {
 public:
  using FinishHandler = std::function<void()>;
  // Logs, in whatever words and character set its caller chose, that a
  // channel's file did not load.
  using FailureReport = std::function<void()>;

  // Neither is owned here; both must outlive the manager's channels.
  CSoundManager(std::shared_ptr<ISoundPlayerFactory> factory, std::shared_ptr<CSoundLoaders> loader)
      : factory(std::move(factory)), loader(std::move(loader)) {}
  virtual ~CSoundManager() = default;
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // The new channel's number, 0 when the file cannot be found, decoded or
  // played. Channels whose sound has ended are forgotten first.
  int32_t Play(const std::string& file, bool isEffect, bool loop, int32_t volume);
  // Stops and forgets the channel; numbers that name none are ignored.
  void Remove(int32_t channel);
  bool Has(int32_t channel) const { return channels.count(channel) != 0; }
  bool IsPlaying(int32_t channel) const;
  // -1 for a number that names no channel.
  int32_t GetVolume(int32_t channel) const;
  void SetVolume(int32_t channel, int32_t volume);
  int32_t GetMasterVolume() const { return masterVolume; }
  // Re-applies every channel's volume.
  void SetMasterVolume(int32_t volume);
  // Called once when the channel's sound ends by itself (a sound played
  // once). Handlers run after every channel has been updated, so one may
  // play, stop or remove channels of this manager.
  void SetFinishHandler(int32_t channel, FinishHandler handler);
  // What to run should the channel's file turn out not to load once its
  // player has tried (see TakeFailures).
  void SetFailureReport(int32_t channel, FailureReport report);
  // The reports of channels that ended because their files did not load,
  // since the last call, in the order they ended.
  std::vector<FailureReport> TakeFailures() { return std::move(failures); }
  void ClearFinishHandler(int32_t channel);
  bool HasFinishHandler(int32_t channel) const;
  // Once per frame: every channel refills its stream, then the handlers of
  // the channels that ended run.
  void Update();

  size_t ChannelCount() const { return channels.size(); }
  // The player of a channel, or null (for tests and diagnostics).
  ISoundPlayer* Player(int32_t channel) const;

 private:
  // The player keeps the sound it plays.
  struct CChannel {
    std::unique_ptr<ISoundPlayer> player;
    int32_t volume = 1000;
    FinishHandler onFinish;
    FailureReport failureReport;
  };
  int32_t Scaled(int32_t volume) const { return static_cast<int32_t>(int64_t{masterVolume} * volume / 1000); }
  void ForgetEnded();

  std::shared_ptr<ISoundPlayerFactory> factory;
  std::shared_ptr<CSoundLoaders> loader;
  int32_t nextChannel = 1;
  int32_t masterVolume = 1000;
  std::map<int32_t, CChannel> channels;
  // Channels whose sound ended during this Update, in the order they ended.
  std::vector<int32_t> ended;
  std::vector<FailureReport> failures;
};

}  // namespace corvane

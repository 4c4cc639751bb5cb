#pragma once
// Plays one sound source. The sound manager makes one player per channel,
// opens it once, plays it and calls Update every frame.
#include <functional>
#include <memory>
#include <string>

#include "sound/sound.h"
#include "sound/sound_loaders.h"

namespace corvane {

// GetState values.
inline constexpr int kSoundStopped = 0;
inline constexpr int kSoundPlayingOnce = 1;
inline constexpr int kSoundLooping = 2;

class ISoundPlayer {
 public:
  using FinishHandler = std::function<void()>;

  // Stops and releases everything.
  virtual ~ISoundPlayer() = default;
  // Prepares output for sound: the whole sound in one buffer when isEffect,
  // else a stream through a ring. True on failure.
  virtual bool Open(std::shared_ptr<ISound> sound, bool isEffect) = 0;
  // Releases the output; the player can be opened again.
  virtual void Close() = 0;
  // Refills the stream; every frame.
  virtual void Update() = 0;
  // Starts from the beginning. True on failure.
  virtual bool Play(bool loop) = 0;
  // Finds the named sound through loaders, opens it and plays it. A player
  // may do the decoding away from the frame thread, and then only reports
  // here what it knows at once (no such file). True on failure.
  virtual bool PlayFile(const std::shared_ptr<CSoundLoaders>& loaders, const std::string& name, bool isEffect,
                        bool loop) {
    std::shared_ptr<ISound> sound;
    if (!loaders || loaders->LoadByName(sound, name)) return true;
    return Open(std::move(sound), isEffect) || Play(loop);
  }
  // Stops and rewinds the output position.
  virtual void Stop() = 0;
  // kSoundStopped, kSoundPlayingOnce or kSoundLooping.
  virtual int GetState() const = 0;
  // The last volume set, in thousandths.
  virtual int GetVolume() const = 0;
  virtual FinishHandler GetFinishHandler() const = 0;
  // Thousandths: 1000 (and above) is full volume, 0 (and below) silence.
  virtual void SetVolume(int volume) = 0;
  // Called once, from Update, when a sound played once has ended.
  virtual void SetFinishHandler(FinishHandler handler) = 0;
  // Whether the sound ended because its file could not be read or decoded
  // (a player that loads elsewhere finds out only after PlayFile returned).
  virtual bool LoadFailed() const { return false; }
  virtual void ClearFinishHandler() = 0;
};

class ISoundPlayerFactory {
 public:
  virtual ~ISoundPlayerFactory() = default;
  virtual std::unique_ptr<ISoundPlayer> Create() = 0;
};

}  // namespace corvane

#pragma once
// The sound as the waits see it: wait se=, auto mode's voice sync and the
// sound-finish handlers follow the game's real channels. A finish handler
// fires its block through the engine's sound-finish entry, so one that
// ends while the interpreter cannot take it waits until the state is
// restored.
#include <string>

#include "engine/wait_sources.h"
#include "sound/game_sound.h"

namespace corvane {

class CCorvane;

class CSoundWaitSource : public ISoundState {
 public:
  CSoundWaitSource(CCorvane& engine, CGameSound& sound) : engine(engine), sound(sound) {}
  bool IsChannelPlaying(const std::string& channel) override { return sound.IsEffectPlaying(channel); }
  void SetFinishHandler(bool music, const std::string& channel, const CScriptBlock& block) override;

 private:
  CCorvane& engine;
  CGameSound& sound;
};

}  // namespace corvane

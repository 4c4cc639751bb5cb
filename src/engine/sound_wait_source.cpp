/*
 * Wires a script block to the game sound's finish callback, on the music or a named effect
 * channel, firing it through the engine.
 */
#include "engine/sound_wait_source.h"

#include "engine/corvane.h"

namespace corvane {

void CSoundWaitSource::SetFinishHandler(bool music, const std::string& channel, const CScriptBlock& block) {
  CGameSound::FinishHandler handler;
  // An empty block leaves handler empty, so the handler is removed.
  if (!block.Empty()) {
    CCorvane* owner = &engine;
    handler = [owner, block] { owner->FireSoundFinish(block); };
  }
  if (music)
    sound.SetMusicFinishHandler(std::move(handler));
  else
    sound.SetEffectFinishHandler(channel, std::move(handler));
}

}  // namespace corvane

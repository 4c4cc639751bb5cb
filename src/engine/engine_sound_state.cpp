/*
 * Installs or clears the finish handler of the music or of one effect channel.
 */
#include "engine/engine_sound_state.h"

#include "engine/corvane.h"

namespace corvane {

void CEngineSoundState::SetFinishHandler(bool music, const std::string& channel, const CScriptBlock& block) {
  CGameSound::FinishHandler handler;
  // An empty block leaves the handler empty; otherwise the handler fires the block as a layer
  // event on the engine, which it reaches by pointer.
  if (!block.Empty()) {
    CCorvane* owner = &engine;
    // Kind -1: no per-frame click mark applies to it.
    handler = [owner, block] { owner->FireLayerEvent(-1, true, block); };
  }
  if (music)
    sound.SetMusicFinishHandler(std::move(handler));
  else
    sound.SetEffectFinishHandler(channel, std::move(handler));
}

}  // namespace corvane

#pragma once
// Where the game's sound goes: the mixer that every player, the game's
// channels and a movie's sound alike, plays into, and the audio output that
// takes the mix once per frame (the runner's device, or a silent one paced
// by the engine clock).
#include <memory>

#include "sound/audio_output.h"
#include "sound/sound_mixer.h"

namespace corvane {

class CSoundOutput {
 public:
  // With decodeOnWorker the mixer's worker reads and decodes the sounds;
  // without, the frame thread does (for comparing the two). A null mixer
  // makes one at the default rate.
  explicit CSoundOutput(std::shared_ptr<CSoundMixer> mixer = nullptr, bool decodeOnWorker = true);
  CSoundOutput(const CSoundOutput&) = delete;
  CSoundOutput& operator=(const CSoundOutput&) = delete;

  // The output Pump feeds (null: sound is mixed by nobody, and streams
  // stall once their ring is full).
  void SetOutput(std::unique_ptr<IAudioOutput> newOutput) { output = std::move(newOutput); }
  IAudioOutput* Output() const { return output.get(); }
  const std::shared_ptr<CSoundMixer>& Mixer() const { return mixer; }

  // Once per frame, before the channels refill: the output mixes what its
  // clock played since the last frame.
  void Pump();

 private:
  std::shared_ptr<CSoundMixer> mixer;
  std::unique_ptr<IAudioOutput> output;
};

}  // namespace corvane

/*
 * Owns the mixer, creating one when given null, and forwards Pump to the output when one is set.
 */
#include "sound/sound_output.h"

namespace corvane {

CSoundOutput::CSoundOutput(std::shared_ptr<CSoundMixer> mixer, bool decodeOnWorker)
    : mixer(mixer ? std::move(mixer) : std::make_shared<CSoundMixer>()) {
  if (decodeOnWorker) this->mixer->EnableWorker();
}

void CSoundOutput::Pump() {
  if (output) output->Pump();
}

}  // namespace corvane

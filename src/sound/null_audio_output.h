#pragma once
// The output when no device opens: it plays on the engine clock like the
// virtual output, so that sounds last as long as they are and their finish
// handlers run, but nothing is kept or heard.
#include <memory>

#include "sound/virtual_audio_output.h"

namespace corvane {

class CNullAudioOutput : public IAudioOutput {
 public:
  explicit CNullAudioOutput(std::shared_ptr<IClock> clock) : paced(std::move(clock), false) {}
  bool Open(std::shared_ptr<CSoundMixer> mixer, std::string& error) override { return paced.Open(mixer, error); }
  void Close() override { paced.Close(); }
  void Pump() override { paced.Pump(); }
  bool IsOpen() const override { return paced.IsOpen(); }

 private:
  CVirtualAudioOutput paced;
};

}  // namespace corvane

#pragma once
// Where mixed sound goes: an audio device that pulls from the mixer on its
// own thread, or a virtual output that the frame loop pulls on the engine
// clock.
#include <memory>
#include <string>

#include "sound/sound_mixer.h"

namespace corvane {

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // Starts feeding from mixer, whose output rate the output uses. True on
  // failure, with the reason in error.
  virtual bool Open(std::shared_ptr<CSoundMixer> mixer, std::string& error) = 0;
  // Stops; the mixer is no longer pulled.
  virtual void Close() = 0;
  // Once per frame, from the frame loop, before the players' Update: a
  // virtual output mixes what the clock says was played since the last
  // call; a device output checks that its device is still there.
  virtual void Pump() = 0;
  virtual bool IsOpen() const = 0;
};

}  // namespace corvane

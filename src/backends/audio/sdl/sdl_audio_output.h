#pragma once
// The SDL audio device as an audio output: SDL's audio thread pulls 16-bit
// stereo from the mixer under the mixer's lock, so the play positions the
// players see are what the device has taken. The public face carries no
// SDL types.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "sound/audio_output.h"
#include "sound/audio_output_registry.h"

namespace corvane {

inline constexpr const char* kSdlAudioOutputName = "sdl";

class CSdlAudioOutput : public IAudioOutput {
 public:
  CSdlAudioOutput() = default;
  ~CSdlAudioOutput() override { Close(); }
  CSdlAudioOutput(const CSdlAudioOutput&) = delete;
  CSdlAudioOutput& operator=(const CSdlAudioOutput&) = delete;

  bool Open(std::shared_ptr<CSoundMixer> mixer, std::string& error) override;
  void Close() override;
  // Notices a device that went away (unplugged, or the sound server ended)
  // and opens the default device again, trying once a second until one opens.
  void Pump() override;
  bool IsOpen() const override { return device != 0; }
  // Opens the device again now. True on failure.
  bool Reopen(std::string& error);
  // Frames the device has taken since Open.
  uint64_t ConsumedFrames() const { return consumed.load(); }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  bool OpenDevice(std::string& error);
  void CloseDevice();

  std::shared_ptr<CSoundMixer> mixer;
  uint32_t device = 0;
  bool subsystem = false;
  std::atomic<uint64_t> consumed{0};
  uint32_t pumpsSinceFailure = 0;
};

// Adds the "sdl" output to the registry.
void RegisterSdlAudioOutput(CAudioOutputRegistry& registry);

}  // namespace corvane

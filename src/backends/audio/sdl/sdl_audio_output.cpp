#include "backends/audio/sdl/sdl_audio_output.h"

#include <SDL.h>

namespace corvane {
namespace {

// About 23 ms at 44100: short enough for sounds to start promptly, long
// enough for the audio thread not to starve while the frame thread holds the
// mixer's lock for a refill.
constexpr Uint16 kDeviceFrames = 1024;
// Pumps between attempts to open a device that went away (a second at 60).
constexpr uint32_t kReopenInterval = 60;

}  // namespace

void CSdlAudioOutput::Callback(void* opaque, uint8_t* stream, int bytes) {
  auto* self = static_cast<CSdlAudioOutput*>(opaque);
  size_t frames = static_cast<size_t>(bytes) / (kOutputChannels * sizeof(int16_t));
  self->mixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
  self->consumed += frames;
}

bool CSdlAudioOutput::Open(std::shared_ptr<CSoundMixer> newMixer, std::string& error) {
  Close();
  if (!newMixer) {
    error = "no mixer";
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return true;
  }
  subsystem = true;
  mixer = std::move(newMixer);
  // The callback runs against the device's clock: what the sound worker has
  // not decoded yet is late, and waiting for it would only make it later.
  mixer->SetWaitForWorker(false);
  consumed = 0;
  if (OpenDevice(error)) {
    Close();
    return true;
  }
  return false;
}

bool CSdlAudioOutput::OpenDevice(std::string& error) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(mixer->OutputRate());
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(kOutputChannels);
  want.samples = kDeviceFrames;
  want.callback = [](void* self, Uint8* stream, int bytes) { Callback(self, stream, bytes); };
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes, so the
  // mixer always makes the format it was built for.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = SDL_GetError();
    return true;
  }
  device = id;
  SDL_PauseAudioDevice(device, 0);
  return false;
}

void CSdlAudioOutput::CloseDevice() {
  // Returns once the callback has finished, so the mixer is free after.
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
}

void CSdlAudioOutput::Close() {
  CloseDevice();
  if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem = false;
  if (mixer) mixer->SetWaitForWorker(true);
  mixer.reset();
}

bool CSdlAudioOutput::Reopen(std::string& error) {
  if (!mixer) {
    error = "not open";
    return true;
  }
  CloseDevice();
  return OpenDevice(error);
}

void CSdlAudioOutput::Pump() {
  if (!mixer) return;
  if (device != 0 && SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_STOPPED) return;
  // Gone: the device is reopened at once, and while none opens, once every
  // kReopenInterval frames.
  if (device == 0 && ++pumpsSinceFailure < kReopenInterval) return;
  pumpsSinceFailure = 0;
  std::string ignored;
  Reopen(ignored);
}

void RegisterSdlAudioOutput(CAudioOutputRegistry& registry) {
  registry.Register(kSdlAudioOutputName,
                    [](const CAudioOutputSettings&) { return std::make_unique<CSdlAudioOutput>(); });
}

}  // namespace corvane

/*
 * Registers the two outputs that need no device, and opens an output by name with a fallback. The
 * named output is created and opened. If the name is unknown or its Open reports failure, note
 * records why, and a "null" output is created and opened instead with the same mixer and settings.
 */
#include "sound/audio_output_registry.h"

#include "sound/null_audio_output.h"
#include "sound/virtual_audio_output.h"

namespace corvane {

void RegisterDeviceFreeAudioOutputs(CAudioOutputRegistry& registry) {
  registry.Register(kVirtualAudioOutputName, [](const CAudioOutputSettings& settings) {
    return std::make_unique<CVirtualAudioOutput>(settings.clock);
  });
  registry.Register(kNullAudioOutputName, [](const CAudioOutputSettings& settings) {
    return std::make_unique<CNullAudioOutput>(settings.clock);
  });
}

std::unique_ptr<IAudioOutput> OpenAudioOutput(const CAudioOutputRegistry& registry, const std::string& name,
                                              const std::shared_ptr<CSoundMixer>& mixer,
                                              const CAudioOutputSettings& settings, std::string& note) {
  note.clear();
  std::unique_ptr<IAudioOutput> output = registry.Create(name, settings);
  if (!output) {
    note = "no audio output named \"" + name + "\"";
  } else {
    std::string error;
    if (!output->Open(mixer, error)) return output;
    note = "audio output \"" + name + "\" cannot open: " + error;
  }
  // A request for "null" that fails is not retried as itself, so the caller gets null with the
  // note set.
  if (name == kNullAudioOutputName) return nullptr;
  std::unique_ptr<IAudioOutput> fallback = registry.Create(kNullAudioOutputName, settings);
  std::string error;
  if (!fallback || fallback->Open(mixer, error)) return nullptr;
  return fallback;
}

}  // namespace corvane

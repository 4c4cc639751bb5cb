#pragma once
// Audio outputs by name, as the window systems are: the program asks for one
// ("sdl" by default, "virtual" for runs whose sound is recorded) and falls
// back to "null" when it cannot be opened.
#include <memory>
#include <string>
#include <vector>

#include "base/named_factories.h"
#include "base/clock.h"
#include "sound/audio_output.h"

namespace corvane {

inline constexpr const char* kDefaultAudioOutputName = "sdl";
inline constexpr const char* kVirtualAudioOutputName = "virtual";
inline constexpr const char* kNullAudioOutputName = "null";

// What an output may need to be made: the engine clock paces the outputs
// that have no device.
struct CAudioOutputSettings {
  std::shared_ptr<IClock> clock;
};

class CAudioOutputRegistry : public CNamedFactories<IAudioOutput, const CAudioOutputSettings&> {};

// Adds "virtual" and "null", which every build has.
void RegisterDeviceFreeAudioOutputs(CAudioOutputRegistry& registry);

// Opens the named output on mixer; when the name is unknown or the output
// cannot open, note says why and the "null" output is opened instead. Null
// only when that fails too (no clock, or no "null" in the registry).
std::unique_ptr<IAudioOutput> OpenAudioOutput(const CAudioOutputRegistry& registry, const std::string& name,
                                              const std::shared_ptr<CSoundMixer>& mixer,
                                              const CAudioOutputSettings& settings, std::string& note);

}  // namespace corvane

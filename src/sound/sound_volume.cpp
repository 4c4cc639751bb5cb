/*
 * Converts between thousandths, hundredths of a decibel and 16.16 gain, handling both ends first
 * so the logarithm never sees zero.
 */
#include "sound/sound_volume.h"

#include <cmath>

namespace corvane {

int32_t VolumeToAttenuation(int volume) {
  if (volume >= 1000) return 0;
  if (volume <= 0) return kSilentAttenuation;
  return static_cast<int32_t>(std::trunc(2000.0 * std::log10(volume / 1000.0)));
}

int32_t AttenuationToGain(int32_t attenuation) {
  if (attenuation >= 0) return kUnityGain;
  if (attenuation <= kSilentAttenuation) return 0;
  // For example, -602 gives 65536 * 10^-0.301, about 32770.
  return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, attenuation / 2000.0)));
}

}  // namespace corvane

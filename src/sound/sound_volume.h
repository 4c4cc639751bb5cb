#pragma once
// Volumes in thousandths as the players apply them: an attenuation in
// hundredths of a decibel, and the linear gain it stands for.
#include <cstdint>

namespace corvane {

inline constexpr int32_t kSilentAttenuation = -10000;
// Gains are 16.16 fixed point: kUnityGain passes samples unchanged.
inline constexpr int32_t kUnityGain = 65536;

// 2000 * log10(volume / 1000), truncated towards zero: -602 at 500, -2000
// at 100; 0 from 1000 up; kSilentAttenuation at 0 and below.
int32_t VolumeToAttenuation(int volume);

// 10^(attenuation / 2000) in 16.16, rounded; 0 at kSilentAttenuation and
// below, kUnityGain at 0 and above.
int32_t AttenuationToGain(int32_t attenuation);

}  // namespace corvane

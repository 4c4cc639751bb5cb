/*
 * Checks both volume conversions: a volume to an attenuation in hundredths of a decibel, and an
 * attenuation to a gain in which 65536 is unity.
 */
#include "sound/sound_volume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

TEST(SoundVolume, AttenuationIsTruncatedHundredthsOfADecibel) {
  struct {
    int volume;
    int32_t attenuation;
  } cases[] = {{1000, 0}, {5000, 0}, {999, 0}, {998, -1}, {500, -602}, {250, -1204},
               {100, -2000}, {10, -4000}, {1, -6000}, {0, -10000}, {-5, -10000}};
  // The conversion truncates toward zero, so 2000·log10(998/1000), about -1.7, gives -1, and 500
  // gives -602 from -602.06. A volume of 0 or below clamps to -10000.
  for (const auto& c : cases) EXPECT_EQ(VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST(SoundVolume, GainIsTenToTheAttenuationOverTwoThousand) {
  EXPECT_EQ(AttenuationToGain(0), kUnityGain);
  EXPECT_EQ(AttenuationToGain(kSilentAttenuation), 0);
  EXPECT_EQ(AttenuationToGain(-602), std::lround(65536 * std::pow(10.0, -0.301)));
  EXPECT_EQ(AttenuationToGain(-2000), 6554);
  EXPECT_EQ(AttenuationToGain(-6000), 66);
}

}  // namespace
}  // namespace corvane

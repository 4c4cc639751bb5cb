// A sound fed from outside (a movie's track): what is pushed plays in order,
// a feeder that falls behind makes the voice wait where it is, what does not
// fit is refused, and the voice leaves the mixer with the sound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/pushed_sound.h"

namespace corvane::testing {
namespace {

constexpr CVoiceFormat kStereo{kDefaultOutputRate, 16, 2};

std::vector<int16_t> Ramp(int16_t from, size_t frames) {
  std::vector<int16_t> samples;
  for (size_t i = 0; i < frames; ++i) {
    samples.push_back(static_cast<int16_t>(from + i));
    samples.push_back(static_cast<int16_t>(-from - static_cast<int16_t>(i)));
  }
  return samples;
}

std::vector<int16_t> Mix(CSoundMixer& mixer, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(PushedSound, PlaysWhatIsPushedAndWaitsInPlaceWhenItRunsOut) {
  auto mixer = std::make_shared<CSoundMixer>();
  CPushedSound sound(mixer, kStereo, 100);
  const std::vector<int16_t> first = Ramp(1, 1000);
  ASSERT_EQ(sound.Push(first.data(), 1000), 1000u);
  EXPECT_EQ(sound.Queued(), 1000u);
  EXPECT_EQ(Mix(*mixer, 600), std::vector<int16_t>(first.begin(), first.begin() + 1200));
  std::vector<int16_t> expected(first.begin() + 1200, first.end());
  expected.resize(1200, 0);
  EXPECT_EQ(Mix(*mixer, 600), expected) << "the rest, then silence";
  // The next push goes on from where the sound stopped, nothing skipped.
  const std::vector<int16_t> second = Ramp(2000, 300);
  ASSERT_EQ(sound.Push(second.data(), 300), 300u);
  expected = second;
  expected.resize(1200, 0);
  EXPECT_EQ(Mix(*mixer, 600), expected);
}

TEST(PushedSound, RefusesWhatDoesNotFitBesideTheSoundStillToPlay) {
  auto mixer = std::make_shared<CSoundMixer>();
  // 10 ms at 44100 Hz: a ring of 441 frames.
  CPushedSound sound(mixer, kStereo, 10);
  const std::vector<int16_t> samples = Ramp(1, 1000);
  EXPECT_EQ(sound.Push(samples.data(), 1000), 441u);
  EXPECT_EQ(sound.Push(samples.data(), 1), 0u);
  Mix(*mixer, 100);
  // Room again for what played; the ring wraps and keeps the order.
  EXPECT_EQ(sound.Push(samples.data() + 441 * 2, 200), 100u);
  const std::vector<int16_t> rest = Mix(*mixer, 441);
  EXPECT_EQ(rest, std::vector<int16_t>(samples.begin() + 200, samples.begin() + 1082));
}

TEST(PushedSound, LeavesTheMixerAndRefusesFormatsItCannotPlay) {
  auto mixer = std::make_shared<CSoundMixer>();
  {
    CPushedSound sound(mixer, CVoiceFormat{22050, 16, 1}, 100);
    EXPECT_EQ(mixer->VoiceCount(), 1u);
  }
  EXPECT_EQ(mixer->VoiceCount(), 0u);
  const std::vector<int16_t> samples = Ramp(1, 10);
  for (const CVoiceFormat& format : {CVoiceFormat{44100, 8, 2}, CVoiceFormat{0, 16, 2}, CVoiceFormat{44100, 16, 3},
                                     CVoiceFormat{kMaxSoundSampleRate + 1, 16, 1}}) {
    CPushedSound sound(mixer, format, 100);
    EXPECT_EQ(sound.Push(samples.data(), 5), 0u);
    EXPECT_EQ(mixer->VoiceCount(), 0u);
  }
  CPushedSound orphan(nullptr, kStereo, 100);
  EXPECT_EQ(orphan.Push(samples.data(), 5), 0u);
}

}  // namespace
}  // namespace corvane::testing

#include "sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace corvane {
namespace {

// A voice holding the given bytes as a whole sound played once.
std::shared_ptr<CMixerVoice> OnceVoice(CVoiceFormat format, const std::vector<uint8_t>& bytes) {
  auto voice = std::make_shared<CMixerVoice>();
  voice->format = format;
  voice->ring = bytes;
  voice->ringFrames = bytes.size() / format.BlockAlign();
  voice->written = voice->ringFrames;
  voice->endFrame = voice->ringFrames;
  voice->playing = true;
  return voice;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

TEST(SoundMixer, AVoiceInTheOutputFormatPassesThroughUnchanged) {
  CSoundMixer mixer(44100);
  std::vector<int16_t> samples;
  for (int i = 0; i < 6000; ++i) samples.push_back(static_cast<int16_t>((i * 7919) % 65536 - 32768));
  auto voice = OnceVoice({44100, 16, 2}, Pcm16(samples));
  mixer.AddVoice(voice);
  std::vector<int16_t> out(1600 * 2, 123);
  mixer.Mix(out.data(), 1600);
  EXPECT_EQ(out, std::vector<int16_t>(samples.begin(), samples.begin() + 3200));
  EXPECT_TRUE(voice->playing);
  // The rest of the sound, then silence; the voice has ended.
  mixer.Mix(out.data(), 1600);
  for (size_t i = 0; i < 2800; ++i) ASSERT_EQ(out[i], samples[3200 + i]) << i;
  for (size_t i = 2800; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  EXPECT_FALSE(voice->playing);
  EXPECT_TRUE(voice->ended);
}

TEST(SoundMixer, EightBitMonoBecomesSixteenBitOnBothSides) {
  CSoundMixer mixer(8000);
  auto voice = OnceVoice({8000, 8, 1}, {0, 64, 128, 192, 255});
  mixer.AddVoice(voice);
  std::vector<int16_t> out(6 * 2, 1);
  mixer.Mix(out.data(), 6);
  EXPECT_EQ(out, (std::vector<int16_t>{-32768, -32768, -16384, -16384, 0, 0, 16384, 16384, 32512, 32512, 0, 0}));
}

TEST(SoundMixer, RatesAreConvertedByLinearInterpolation) {
  // 4000 Hz into 8000 Hz: every other output frame lies halfway.
  CSoundMixer mixer(8000);
  auto voice = OnceVoice({4000, 16, 1}, Pcm16({0, 1000, -1000, 3000}));
  mixer.AddVoice(voice);
  std::vector<int16_t> out(9 * 2);
  mixer.Mix(out.data(), 9);
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  // The last frame holds its value for the half step past it.
  EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 0, -1000, 1000, 3000, 3000, 0}));

  // 3 source frames for 2 output frames: 44100 into 29400.
  CSoundMixer down(29400);
  auto fast = OnceVoice({44100, 16, 1}, Pcm16({0, 300, 600, 900, 1200, 1500, 1800}));
  down.AddVoice(fast);
  std::vector<int16_t> slow(5 * 2);
  down.Mix(slow.data(), 5);
  std::vector<int16_t> slowLeft;
  for (size_t i = 0; i < slow.size(); i += 2) slowLeft.push_back(slow[i]);
  EXPECT_EQ(slowLeft, (std::vector<int16_t>{0, 450, 900, 1350, 1800}));
}

// Long sounds at half the output rate in each sample format: every other
// output frame lies halfway between two source frames. The left side climbs
// and the right side falls in even steps, so every halfway value is exact.
TEST(SoundMixer, LongSoundsAreInterpolatedAlikeInEveryFormat) {
  struct SCase {
    uint16_t bits;
    uint16_t channels;
  };
  for (const SCase& c : {SCase{16, 2}, SCase{16, 1}, SCase{8, 2}, SCase{8, 1}}) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit, " << c.channels << " channel(s)");
    constexpr size_t kFrames = 3001;
    // Source frame i as 16-bit values: 8-bit samples u stand for (u - 128) * 256.
    std::vector<int32_t> left(kFrames);
    std::vector<int32_t> right(kFrames);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < kFrames; ++i) {
      if (c.bits == 16) {
        left[i] = -30000 + 20 * static_cast<int32_t>(i);
        right[i] = 30000 - 20 * static_cast<int32_t>(i);
      } else {
        const auto up = static_cast<int32_t>((2 * i) % 256);
        left[i] = (up - 128) * 256;
        right[i] = (255 - up - 128) * 256;
      }
      if (c.channels == 1) right[i] = left[i];
      for (int side = 0; side < c.channels; ++side) {
        const int32_t value = side == 0 ? left[i] : right[i];
        if (c.bits == 16) {
          bytes.push_back(static_cast<uint8_t>(value & 0xFF));
          bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        } else {
          bytes.push_back(static_cast<uint8_t>(value / 256 + 128));
        }
      }
    }
    CSoundMixer mixer(22050);
    mixer.AddVoice(OnceVoice({11025, c.bits, c.channels}, bytes));
    // Mixed in uneven pieces, so that pieces end between the halfway frames.
    std::vector<int16_t> out;
    for (size_t piece : {1u, 7u, 1000u, 2999u, 2000u}) {
      std::vector<int16_t> part(piece * 2);
      mixer.Mix(part.data(), piece);
      out.insert(out.end(), part.begin(), part.end());
    }
    ASSERT_EQ(out.size(), 6007u * 2);
    for (size_t j = 0; j < 2 * kFrames; ++j) {
      const size_t i = j / 2;
      // The last frame holds its value for the half step past it.
      const bool halfway = j % 2 == 1 && i + 1 < kFrames;
      const int32_t l = halfway ? (left[i] + left[i + 1]) / 2 : left[i];
      const int32_t r = halfway ? (right[i] + right[i + 1]) / 2 : right[i];
      ASSERT_EQ(out[2 * j], l) << j;
      ASSERT_EQ(out[2 * j + 1], r) << j;
    }
    for (size_t j = 2 * kFrames; j < out.size() / 2; ++j) ASSERT_EQ(out[2 * j], 0) << j;
  }
}

TEST(SoundMixer, VoicesAddUpAndSaturate) {
  CSoundMixer mixer(8000);
  auto a = OnceVoice({8000, 16, 2}, Pcm16({30000, -30000, 100, -100, 20000, 5}));
  auto b = OnceVoice({8000, 16, 2}, Pcm16({10000, -10000, 50, 60, -30000, 5}));
  mixer.AddVoice(a);
  mixer.AddVoice(b);
  mixer.AddVoice(a);  // twice is once
  EXPECT_EQ(mixer.VoiceCount(), 2u);
  std::vector<int16_t> out(3 * 2);
  mixer.Mix(out.data(), 3);
  EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 150, -40, -10000, 10}));
}

TEST(SoundMixer, GainScalesWithRoundingAndZeroSilences) {
  CSoundMixer mixer(8000);
  auto voice = OnceVoice({8000, 16, 1}, Pcm16({10000, -10000, 32767, -32768}));
  voice->gain = AttenuationToGain(-602);
  mixer.AddVoice(voice);
  std::vector<int16_t> out(2 * 2);
  mixer.Mix(out.data(), 2);
  int32_t g = voice->gain;
  EXPECT_EQ(out[0], (10000 * g + 0x8000) >> 16);
  EXPECT_EQ(out[2], (-10000 * g + 0x8000) >> 16);
  EXPECT_NEAR(out[0], 5000, 1);
  voice->gain = 0;
  mixer.Mix(out.data(), 2);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0, 0}));
  // A silent voice still moves on.
  EXPECT_TRUE(voice->ended);
}

TEST(SoundMixer, AStreamVoiceWaitsForFramesNotYetWrittenAndWraps) {
  CSoundMixer mixer(8000);
  auto voice = std::make_shared<CMixerVoice>();
  voice->format = {8000, 16, 1};
  voice->ring = Pcm16({1, 2, 3, 4});
  voice->ringFrames = 4;
  voice->written = 3;
  voice->playing = true;
  mixer.AddVoice(voice);
  std::vector<int16_t> out(5 * 2);
  mixer.Mix(out.data(), 5);
  // Three frames are there; the cursor waits at the fourth.
  EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 0, 0, 0, 0}));
  EXPECT_EQ(voice->played, 3u);
  EXPECT_TRUE(voice->playing);
  // The player writes two more, the second over the first ring slot.
  voice->ring[0] = 9;
  voice->written = 5;
  mixer.Mix(out.data(), 3);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[2], 9);
  EXPECT_EQ(out[4], 0);
}

TEST(SoundMixer, ALoopingWholeSoundRepeatsSeamlessly) {
  CSoundMixer mixer(8000);
  auto voice = OnceVoice({8000, 16, 1}, Pcm16({5, 6, 7}));
  voice->repeat = true;
  voice->endFrame = kNoVoiceEnd;
  mixer.AddVoice(voice);
  std::vector<int16_t> out(7 * 2);
  mixer.Mix(out.data(), 7);
  std::vector<int16_t> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  EXPECT_EQ(left, (std::vector<int16_t>{5, 6, 7, 5, 6, 7, 5}));
  EXPECT_TRUE(voice->playing);
}

}  // namespace
}  // namespace corvane

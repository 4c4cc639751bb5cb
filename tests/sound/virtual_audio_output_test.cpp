/*
 * Tests headless audio output. A clock frame counter turns elapsed clock milliseconds into output
 * frames without drift. A virtual output mixes on each Pump and records the stereo 16-bit samples.
 * A null output mixes on the clock but keeps nothing. Both outputs refuse to open without a mixer
 * or a clock. A wave writer produces a file that both the reader and sox read back.
 */
#include "sound/virtual_audio_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sound/null_audio_output.h"
#include "sound/sound_test_support.h"
#include "sound/wave.h"
#include "sound/wave_writer.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

// A clock the test sets by hand.
class CManualClock : public IClock {
 public:
  uint64_t Now() override { return now; }
  void SleepMs(uint32_t) override {}
  uint64_t now = 1000;
};

TEST(ClockFrameCounter, MixesWhatTheClockAdvancedWithoutDrift) {
  struct {
    uint32_t rate;
    uint64_t frames;  // at 60 frames per second
    uint64_t total;
  } cases[] = {{44100, 60, 44100}, {44100, 3600, 44100 * 60}, {48000, 1, 768}, {22050, 7, 2557}};
  for (const auto& c : cases) {
    auto clock = std::make_shared<CFixedStepClock>(5);
    CClockFrameCounter counter(clock, c.rate);
    uint64_t sum = 0;
    uint64_t most = 0;
    uint64_t least = UINT64_MAX;
    for (uint64_t n = 0; n < c.frames; ++n) {
      clock->NextFrame();
      // Each TakeDue returns only the frames owed since the last call, so the running sum must
      // match the total from the start and rounding cannot build up.
      uint64_t due = counter.TakeDue();
      sum += due;
      most = std::max(most, due);
      least = std::min(least, due);
    }
    EXPECT_EQ(sum, c.total) << c.rate;
    // Whole milliseconds of the clock, so a frame is 16 or 17 ms of sound.
    EXPECT_LE(most, 17u * c.rate / 1000 + 1);
    // The +1 on each bound allows one frame of rounding around the 16 and 17 ms per frame.
    EXPECT_GE(least + 1, 16u * c.rate / 1000);
  }
}

TEST(ClockFrameCounter, AClockGoingBackPlaysNothingUntilItIsPastAgain) {
  auto clock = std::make_shared<CManualClock>();
  CClockFrameCounter counter(clock, 1000);
  clock->now = 1010;
  EXPECT_EQ(counter.TakeDue(), 10u);
  clock->now = 1005;
  // Going back to 1005 owes nothing, and the mark stays at 1010, so moving on to 1012 owes only 2
  // frames, not 7.
  EXPECT_EQ(counter.TakeDue(), 0u);
  clock->now = 1012;
  EXPECT_EQ(counter.TakeDue(), 2u);
}

TEST(VirtualAudioOutput, RecordsExactlyWhatTheMixerMade) {
  auto clock = std::make_shared<CManualClock>();
  auto mixer = std::make_shared<CSoundMixer>(1000);
  auto voice = std::make_shared<CMixerVoice>();
  voice->format = {1000, 16, 1};
  for (int i = 0; i < 50; ++i) {
    voice->ring.push_back(static_cast<uint8_t>(i + 1));
    voice->ring.push_back(0);
  }
  voice->ringFrames = 50;
  voice->written = 50;
  voice->endFrame = 50;
  voice->playing = true;
  mixer->AddVoice(voice);
  CVirtualAudioOutput output(clock, true);
  std::string error;
  // Open reports failure with true, so false means the output is ready to pump.
  ASSERT_FALSE(output.Open(mixer, error));
  clock->now += 30;
  output.Pump();
  // A second Pump at the same clock time mixes nothing, so 30 + 40 ms at 1000 Hz make 70 frames.
  output.Pump();
  clock->now += 40;
  output.Pump();
  ASSERT_EQ(output.MixedFrames(), 70u);
  const std::vector<int16_t>& got = output.Recorded();
  ASSERT_EQ(got.size(), 140u);
  for (size_t i = 0; i < 50; ++i) {
    // Mono source sample i+1 (low byte i+1, high byte 0) appears on both sides of output frame i.
    ASSERT_EQ(got[2 * i], static_cast<int16_t>(i + 1));
    ASSERT_EQ(got[2 * i + 1], static_cast<int16_t>(i + 1));
  }
  // The voice ends after 50 frames, so the last 20 frames, which are 40 samples, are silence.
  for (size_t i = 100; i < 140; ++i) ASSERT_EQ(got[i], 0);
  EXPECT_FALSE(voice->playing);
  // TakeRecorded hands over the samples and leaves the record empty.
  EXPECT_EQ(output.TakeRecorded().size(), 140u);
  EXPECT_TRUE(output.Recorded().empty());
}

TEST(NullAudioOutput, PlaysSoundsOnTheClockWithoutKeepingThem) {
  auto clock = std::make_shared<CManualClock>();
  auto mixer = std::make_shared<CSoundMixer>(1000);
  auto voice = std::make_shared<CMixerVoice>();
  voice->format = {1000, 8, 1};
  voice->ring.assign(100, 200);
  voice->ringFrames = 100;
  voice->written = 100;
  voice->endFrame = 100;
  voice->playing = true;
  mixer->AddVoice(voice);
  CNullAudioOutput output(clock);
  std::string error;
  ASSERT_FALSE(output.Open(mixer, error));
  clock->now += 99;
  output.Pump();
  EXPECT_TRUE(voice->playing);
  // 99 ms at 1000 Hz play 99 of the 100 frames; one more millisecond reaches the end and the voice
  // ends.
  EXPECT_EQ(voice->played, 99u);
  clock->now += 1;
  output.Pump();
  EXPECT_TRUE(voice->ended);
}

TEST(VirtualAudioOutput, RefusesToOpenWithoutMixerOrClock) {
  std::string error;
  CVirtualAudioOutput noClock(nullptr);
  EXPECT_TRUE(noClock.Open(std::make_shared<CSoundMixer>(), error));
  CVirtualAudioOutput noMixer(std::make_shared<CManualClock>());
  EXPECT_TRUE(noMixer.Open(nullptr, error));
  // A Pump after a failed Open mixes nothing.
  noMixer.Pump();
  EXPECT_EQ(noMixer.MixedFrames(), 0u);
}

TEST(WaveWriter, WritesAWaveFileThatSoxAndTheReaderRead) {
  std::vector<int16_t> samples;
  for (int i = 0; i < 2000; ++i) samples.push_back(static_cast<int16_t>(i * 37 - 30000));
  testing::CTempFolder folder;
  std::string path = folder / "out/run.wav";
  ASSERT_FALSE(CWaveWriter::Write(path, samples, 22050));
  std::string bytes = folder.Read("out/run.wav");
  // 44 header bytes plus 2000 samples of 2 bytes each.
  ASSERT_EQ(bytes.size(), 44u + 4000);
  // No temporary file is left beside it.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 1u);

  CMemoryFile file(std::make_shared<const std::string>(bytes), "run.wav");
  CWave wave;
  ASSERT_FALSE(wave.Open(file));
  EXPECT_EQ(wave.GetSampleRate(), 22050u);
  // The samples are written as interleaved stereo, so 2000 samples make 1000 frames.
  EXPECT_EQ(wave.GetChannels(), 2);
  EXPECT_EQ(testing::ReadAllOf(wave), testing::SamplesAsBytes(samples));

  CORVANE_REQUIRE_TOOL("sox");
  std::string info = testing::Capture("sox --i " + testing::Quote(path));
  // sox --i pads its field names, so the exact spacing is matched.
  EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
  EXPECT_NE(info.find("Sample Rate    : 22050"), std::string::npos) << info;
  EXPECT_EQ(testing::Capture("sox " + testing::Quote(path) + " -t raw -"), testing::SamplesAsBytes(samples));
}

}  // namespace
}  // namespace corvane

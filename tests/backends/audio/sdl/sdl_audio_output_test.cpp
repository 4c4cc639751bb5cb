#include "backends/audio/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/standard_backends.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing::CScopedEnvironment;
using testing::CTempFolder;

// A whole sound played once: a ramp that cannot be mistaken for silence or
// for another part of itself.
std::shared_ptr<CMixerVoice> Ramp(size_t frames) {
  auto voice = std::make_shared<CMixerVoice>();
  voice->format = {44100, 16, 2};
  for (size_t i = 0; i < frames; ++i) {
    int16_t left = static_cast<int16_t>(i * 13 % 60000 - 30000);
    int16_t right = static_cast<int16_t>(-left / 2);
    for (int16_t v : {left, right}) {
      voice->ring.push_back(static_cast<uint8_t>(v & 0xFF));
      voice->ring.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
  }
  voice->ringFrames = frames;
  voice->written = frames;
  voice->endFrame = frames;
  voice->playing = true;
  return voice;
}

// The device file without the silent buffers SDL plays while the device is
// still paused, between opening it and starting it.
std::string WithoutLeadingSilence(std::string written) {
  constexpr size_t kBuffer = 1024 * 4;
  while (written.size() >= kBuffer && written.compare(0, kBuffer, std::string(kBuffer, '\0')) == 0)
    written.erase(0, kBuffer);
  return written;
}

TEST(SdlAudioOutput, TheDiskDriverWritesWhatTheMixerMade) {
  CTempFolder folder;
  std::string path = folder / "device.raw";
  CScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  CScopedEnvironment file("SDL_DISKAUDIOFILE", path.c_str());
  // The disk driver otherwise waits a buffer's time between writes.
  CScopedEnvironment delay("SDL_DISKAUDIODELAY", "1");

  constexpr size_t kFrames = 6000;
  auto mixer = std::make_shared<CSoundMixer>(44100);
  auto voice = Ramp(kFrames);
  mixer->AddVoice(voice);
  CSdlAudioOutput output;
  std::string error;
  if (output.Open(mixer, error)) GTEST_SKIP() << "SDL has no disk audio driver: " << error;
  // Waits for the device to take the whole sound (a deadline only against
  // hanging; the test does not measure time).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (output.ConsumedFrames() < kFrames + 4096 && std::chrono::steady_clock::now() < deadline) {
    output.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  output.Close();
  ASSERT_GE(output.ConsumedFrames(), kFrames);
  EXPECT_TRUE(voice->ended);

  std::string written = WithoutLeadingSilence(folder.Read("device.raw"));
  ASSERT_GE(written.size(), kFrames * 4);
  EXPECT_EQ(written.substr(0, kFrames * 4),
            std::string(reinterpret_cast<const char*>(voice->ring.data()), kFrames * 4));
  std::string after = written.substr(kFrames * 4);
  EXPECT_EQ(after, std::string(after.size(), '\0'));
}

TEST(SdlAudioOutput, AReopenedDeviceGoesOnWhereTheSoundWas) {
  CTempFolder folder;
  CScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  CScopedEnvironment file("SDL_DISKAUDIOFILE", (folder / "device.raw").c_str());
  CScopedEnvironment delay("SDL_DISKAUDIODELAY", "1");
  auto mixer = std::make_shared<CSoundMixer>(44100);
  auto voice = Ramp(200000);
  mixer->AddVoice(voice);
  CSdlAudioOutput output;
  std::string error;
  if (output.Open(mixer, error)) GTEST_SKIP() << "SDL has no disk audio driver: " << error;
  auto waitFor = [&](uint64_t frames) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output.ConsumedFrames() < frames && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  waitFor(5000);
  uint64_t cursor = 0;
  {
    std::lock_guard<std::mutex> lock(mixer->Mutex());
    cursor = voice->played;
  }
  // As after the device went away: a new device, the same mixer.
  ASSERT_FALSE(output.Reopen(error)) << error;
  uint64_t before = output.ConsumedFrames();
  waitFor(before + 5000);
  output.Close();
  EXPECT_GE(output.ConsumedFrames(), before + 5000);
  // The reopened device's file goes on from the voice's cursor: its first
  // samples are the ramp at or a little past where the cursor was (the old
  // device may still have taken a buffer), never from the start again.
  std::string written = WithoutLeadingSilence(folder.Read("device.raw"));
  ASSERT_GE(written.size(), 4000u);
  std::string ring(reinterpret_cast<const char*>(voice->ring.data()), voice->ring.size());
  size_t found = ring.find(written.substr(0, 4000), cursor * 4);
  ASSERT_NE(found, std::string::npos);
  EXPECT_EQ(found % 4, 0u);
  EXPECT_LE(found / 4 - cursor, 44100u);
}

TEST(SdlAudioOutput, IsRegisteredWithTheOtherOutputs) {
  CAudioOutputRegistry registry;
  RegisterStandardAudioOutputs(registry);
  EXPECT_EQ(registry.Names(), (std::vector<std::string>{"null", "sdl", "virtual"}));
}

TEST(SdlAudioOutput, ANameThatIsNoDriverFallsBackToTheNullOutput) {
  CScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  CAudioOutputRegistry registry;
  RegisterStandardAudioOutputs(registry);
  std::string note;
  auto output = OpenAudioOutput(registry, "sdl", std::make_shared<CSoundMixer>(),
                                CAudioOutputSettings{std::make_shared<CFixedStepClock>()}, note);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(dynamic_cast<CSdlAudioOutput*>(output.get()), nullptr);
  EXPECT_NE(note.find("sdl"), std::string::npos);
}

}  // namespace
}  // namespace corvane

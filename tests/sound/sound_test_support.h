#pragma once
// The sound tests' fixture files (made once per run by
// tests/sound/fixtures/make_fixtures.sh with sox, ffmpeg and vorbis-tools),
// an in-memory game folder holding them, and a frame loop that plays
// players through a recorded virtual output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/memory_file.h"
#include "graphics/image_tools.h"
#include "sound/mixer_sound_player.h"
#include "sound/sound_mixer.h"
#include "sound/virtual_audio_output.h"
#include "support/temp_folder.h"

namespace corvane::testing {

// Where the fixtures are; empty when a tool is missing or the script failed.
inline const std::string& SoundFixtureFolder() {
  static CTempFolder folder;
  static const std::string made = [] {
    for (const char* tool : {"sox", "ffmpeg", "oggenc", "oggdec"})
      if (!HaveTool(tool)) return std::string();
    std::string script = std::string(CORVANE_SOURCE_DIR) + "/tests/sound/fixtures/make_fixtures.sh";
    if (!RunTool("sh " + Quote(script) + " " + Quote(folder.Path()))) return std::string();
    return folder.Path();
  }();
  return made;
}

#define CORVANE_REQUIRE_SOUND_FIXTURES()                        \
  if (::corvane::testing::SoundFixtureFolder().empty())         \
  GTEST_SKIP() << "sox, ffmpeg or vorbis-tools is missing (scripts/install-deps.sh)"

inline std::string SoundFixture(const std::string& name) { return Slurp(SoundFixtureFolder() + "/" + name); }

// The PCM of a WAVE fixture as sox decodes it, in the file's own encoding.
inline std::string SoxRaw(const std::string& name) {
  return Capture("sox " + Quote(SoundFixtureFolder() + "/" + name) + " -t raw -");
}

// A game folder in memory with the named fixtures in it.
inline std::shared_ptr<CMemoryFileFactory> SoundFiles(const std::vector<std::string>& names) {
  auto files = std::make_shared<CMemoryFileFactory>();
  for (const auto& name : names) files->Add(name, SoundFixture(name));
  return files;
}

// Everything a sound can read, in requests of chunk bytes.
inline std::string ReadAllOf(ISound& sound, size_t chunk = 7000, size_t limit = 64u << 20) {
  std::string out;
  std::vector<char> buffer(chunk);
  for (;;) {
    int64_t n = sound.Read(buffer.data(), buffer.size());
    if (n <= 0) break;
    out.append(buffer.data(), static_cast<size_t>(n));
    if (out.size() > limit) break;
  }
  return out;
}

inline std::string SamplesAsBytes(const std::vector<int16_t>& samples, size_t from = 0, size_t count = SIZE_MAX) {
  if (from > samples.size()) from = samples.size();
  count = std::min(count, samples.size() - from);
  std::string out(count * 2, '\0');
  if (count) std::memcpy(out.data(), samples.data() + from, count * 2);
  return out;
}

// The frame loop of a headless run: each frame the clock steps 1/60 s, the
// output mixes what the clock advanced and the players refill.
class CSoundFrameLoop {
 public:
  explicit CSoundFrameLoop(uint32_t rate = kDefaultOutputRate)
      : clock(std::make_shared<CFixedStepClock>()),
        mixer(std::make_shared<CSoundMixer>(rate)),
        output(clock, true) {
    std::string error;
    EXPECT_FALSE(output.Open(mixer, error)) << error;
  }
  void Frame(const std::vector<ISoundPlayer*>& players) {
    clock->NextFrame();
    output.Pump();
    for (ISoundPlayer* player : players) player->Update();
  }
  // Frames until at least seconds of output have been mixed.
  void RunFor(double seconds, const std::vector<ISoundPlayer*>& players) {
    uint64_t target = static_cast<uint64_t>(seconds * mixer->OutputRate());
    while (output.MixedFrames() < target) Frame(players);
  }

  std::shared_ptr<CFixedStepClock> clock;
  std::shared_ptr<CSoundMixer> mixer;
  CVirtualAudioOutput output;
};

}  // namespace corvane::testing

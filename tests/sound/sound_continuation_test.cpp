#include "sound/sound_continuation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/charset.h"
#include "sound/sound_test_support.h"
#include "sound/vorbis.h"
#include "sound/wave.h"

namespace corvane {
namespace {

using testing::ReadAllOf;
using testing::SoundFiles;
using testing::SoundFixture;
using testing::SoxRaw;

TEST(ContinuationName, ReplacesATrailingUnderscoreAOfTheStem) {
  struct {
    const char* name;
    int charset;
    const char* next;  // null: none
  } cases[] = {
      {"music_a.ogg", kCharsetShiftJis, "music_b.ogg"},
      {"bgm/music_a.OGG", kCharsetShiftJis, "bgm/music_b.OGG"},
      {"bgm\\intro_a", kCharsetShiftJis, "bgm\\intro_b"},
      {"music_b.ogg", kCharsetShiftJis, nullptr},
      {"music_A.ogg", kCharsetShiftJis, nullptr},
      {"music_a.x.ogg", kCharsetShiftJis, nullptr},
      {"_a.wav", kCharsetShiftJis, "_b.wav"},
      {"a.wav", kCharsetShiftJis, nullptr},
      {"dir_a/music.ogg", kCharsetShiftJis, nullptr},
      // "ソ" is 0x83 0x5C and "_" can be a trail byte: 0x81 0x5F is one
      // Shift_JIS character, not a lead byte followed by '_'.
      {"\x81_a.ogg", kCharsetShiftJis, nullptr},
      {"\x83\x5C_a.ogg", kCharsetShiftJis, "\x83\x5C_b.ogg"},
      {"\x81_a.ogg", kCharsetUtf8, "\x81_b.ogg"},
  };
  for (const auto& c : cases) {
    std::string out;
    bool found = ContinuationName(c.name, c.charset, out);
    EXPECT_EQ(found, c.next != nullptr) << c.name;
    if (c.next) {
      EXPECT_EQ(out, c.next) << c.name;
    }
  }
}

TEST(SoundContinuation, AWaveIntroGoesOnWithItsLoopWithoutAGap) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto files = SoundFiles({"music_a.wav", "music_b.wav"});
  auto file = files->Create();
  ASSERT_FALSE(file->Open("music_a.wav"));
  CWave wave(files);
  ASSERT_FALSE(wave.Open(*file));
  std::string a = SoxRaw("music_a.wav");
  std::string b = SoxRaw("music_b.wav");
  // An odd request size makes one read span the joint.
  EXPECT_EQ(ReadAllOf(wave, 7001 * 4), a + b);
  // Rewinding now rewinds the loop file only.
  wave.Rewind();
  EXPECT_EQ(ReadAllOf(wave), b);
  EXPECT_EQ(wave.GetDataSize(), b.size());
}

TEST(SoundContinuation, AVorbisIntroGoesOnWithItsLoop) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto files = SoundFiles({"song_a.ogg", "song_b.ogg"});
  auto file = files->Create();
  ASSERT_FALSE(file->Open("song_a.ogg"));
  CVorbis vorbis(files);
  ASSERT_FALSE(vorbis.Open(*file));
  std::string a = SoundFixture("song_a.raw");
  std::string b = SoundFixture("song_b.raw");
  EXPECT_EQ(ReadAllOf(vorbis, 5000 * 4 + 2), a + b);
  vorbis.Rewind();
  EXPECT_EQ(ReadAllOf(vorbis), b);
}

TEST(SoundContinuation, AMissingOrMismatchedLoopFileLeavesTheIntroAtItsEnd) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto files = SoundFiles({"lonely_a.wav", "mono8.wav"});
  // A loop file in another format cannot follow: the output is set up for one.
  files->Add("other_a.wav", SoundFixture("stereo16.wav"));
  files->Add("other_b.wav", SoundFixture("mono8.wav"));
  for (const char* name : {"lonely_a.wav", "other_a.wav"}) {
    auto file = files->Create();
    ASSERT_FALSE(file->Open(name));
    CWave wave(files);
    ASSERT_FALSE(wave.Open(*file));
    std::string whole = ReadAllOf(wave);
    EXPECT_EQ(whole.size(), wave.GetDataSize()) << name;
    char buffer[64];
    // At the end it stays at the end: the intro does not start over.
    EXPECT_EQ(wave.Read(buffer, sizeof buffer), 0) << name;
    EXPECT_EQ(wave.Read(buffer, sizeof buffer), 0) << name;
    wave.Rewind();
    EXPECT_EQ(ReadAllOf(wave), whole) << name;
  }
}

}  // namespace
}  // namespace corvane

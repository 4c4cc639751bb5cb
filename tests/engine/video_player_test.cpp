// The full-screen movie through the video tag, with a decoder whose
// pictures and length the test sets: the wait in the video state, the skip
// modes, files that cannot play, the picture on the screen and a reset in
// the middle of a movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/video_player.h"
#include "input/fake_input_source.h"
#include "input/input.h"
#include "render/software_surface.h"

namespace corvane::testing {
namespace {

// What the decoders of a test were asked, shared with the test.
struct CDecoderRecord {
  std::vector<std::string> opened;
  int stops = 0;
  bool refuse = false;      // Open fails
  uint64_t length = 500;    // ms
  int32_t width = 80;
  int32_t height = 60;
  bool sound = false;       // a constant tone at the mixer's rate
};

// Ten pictures a second; picture k is grey level 20 k + 10.
class CSteppedDecoder : public IVideoDecoder {
 public:
  explicit CSteppedDecoder(std::shared_ptr<CDecoderRecord> record) : record(std::move(record)) {}
  bool Open(const std::string& path) override {
    record->opened.push_back(path);
    return record->refuse;
  }
  void Advance(uint64_t ms) override { elapsed = ms; }
  bool TakeFrame(ISurface& target) override {
    const int64_t index = static_cast<int64_t>(elapsed / 100);
    if (index == shown) return false;
    shown = index;
    if (target.Init(record->width, record->height, kPixelFormatRgb, 0)) return false;
    target.Lock();
    target.Fill(Grey(index));
    target.Unlock();
    return true;
  }
  bool TakeSound(CVoiceFormat& format, std::vector<int16_t>& samples) override {
    if (!record->sound) return false;
    // As a decoder on the engine clock: up to the lead past the time.
    const uint64_t due = std::min(elapsed + kVideoSoundLeadMs, record->length) * kDefaultOutputRate / 1000;
    if (due <= handed) return false;
    format = CVoiceFormat{kDefaultOutputRate, 16, 2};
    samples.insert(samples.end(), static_cast<size_t>(due - handed) * 2, 1000);
    handed = due;
    return true;
  }
  bool IsFinished() override { return elapsed >= record->length; }
  void Stop() override { ++record->stops; }

  static uint32_t Grey(int64_t index) {
    const uint32_t v = static_cast<uint32_t>(20 * index + 10) & 0xFF;
    return 0xFF000000u | v << 16 | v << 8 | v;
  }

 private:
  std::shared_ptr<CDecoderRecord> record;
  uint64_t elapsed = 0;
  int64_t shown = -1;
  uint64_t handed = 0;
};

class VideoPlayerTest : public EngineTest {
 protected:
  void Boot(const std::string& script) {
    // Each boot starts with fresh system variables (s.clickskip is one).
    std::filesystem::remove(game / "system.dat");
    std::filesystem::remove(game / "saveg.dat");
    game.Write("movie.ogv", "stand-in: the test's decoder never reads it");
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&keys);
    engine->Video().SetDecoderMaker([this] { return std::make_unique<CSteppedDecoder>(record); });
    Step();
  }
  void Step(std::vector<int32_t> down = {}) {
    keys.down = {};
    for (int32_t key : down) keys.down[static_cast<size_t>(key)] = true;
    clock->NextFrame();
    engine->Input().Update(clock->Now());
    engine->Update(clock->Now());
    engine->Graphics().DrawFrame();
  }
  // Frames until the variable gets a value; -1 when it does not within limit.
  int FramesUntilSet(const std::string& name, int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (!Var(name).empty()) return i;
    }
    return -1;
  }
  // The screen at (x, y) shows picture index: its grey within 2 in every
  // channel (scaling up rounds).
  bool ShowsPicture(int32_t x, int32_t y, int64_t index) {
    CSurface shot;
    engine->Graphics().Renderer().Capture(shot);
    const int64_t pixel = shot.GetPixel(CPoint(x, y));
    const int expected = static_cast<int>(CSteppedDecoder::Grey(index) & 0xFF);
    for (int shift = 0; shift < 24; shift += 8) {
      const int channel = static_cast<int>((pixel >> shift) & 0xFF);
      if (channel < expected - 2 || channel > expected + 2) return false;
    }
    return true;
  }

  CFakeInputSource keys;
  std::shared_ptr<CDecoderRecord> record = std::make_shared<CDecoderRecord>();
};

TEST_F(VideoPlayerTest, PlaysOverTheWholeScreenUntilTheMovieEnds) {
  Boot("[video file=movie.ogv]\n[var name=t.after data=1]\n[stop]\n");
  ASSERT_EQ(record->opened.size(), 1u);
  EXPECT_EQ(record->opened[0], game / "movie.ogv");
  EXPECT_EQ(engine->State(), kStateVideo);
  // 80 x 60 fitted into 800 x 600: made ten times as large, shown as it is.
  const auto cover = std::dynamic_pointer_cast<ILayer>(engine->Graphics().Cover());
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->GetSurface(), engine->Video().Picture());
  EXPECT_EQ(engine->Video().Picture()->GetWidth(), 800);
  EXPECT_EQ(engine->Video().Picture()->GetHeight(), 600);
  EXPECT_EQ(cover->GetXScale(), kScaleOne);
  EXPECT_TRUE(ShowsPicture(400, 300, 0)) << "the first picture in the first frame";
  // 12 frames of 1/60 s later the movie is 200 ms in: picture 2.
  for (int i = 0; i < 12; ++i) Step();
  EXPECT_TRUE(ShowsPicture(5, 5, 2));
  EXPECT_TRUE(ShowsPicture(790, 590, 2));
  // The movie ends 500 ms after the frame it started in (frame 1), in the
  // frame whose clock reads that (frame 31); the script goes on in the
  // next one, as after every ended video state.
  EXPECT_EQ(FramesUntilSet("t.after"), 32 - 13);
  EXPECT_FALSE(engine->Video().IsPlaying());
  EXPECT_FALSE(engine->Graphics().Cover());
  EXPECT_EQ(Var("s.clickskip"), "");
}

// The movie's sound is a voice of the game's mixer: what was handed over
// plays out after the movie ends by itself, and a skip cuts it at once.
TEST_F(VideoPlayerTest, TheSoundPlaysOutAfterTheMovieUnlessItIsSkipped) {
  record->sound = true;
  Boot("[video file=movie.ogv]\n[var name=t.after data=1]\n[stop]\n");
  auto voices = [this] { return engine->Audio().Mixer()->VoiceCount(); };
  EXPECT_EQ(voices(), 1u);
  int frames = 0;
  while (engine->Video().IsPlaying() && frames < 60) {
    Step();
    ++frames;
  }
  // The frame the movie ends in still mixes the sound handed over for it.
  EXPECT_EQ(voices(), 1u);
  Step();
  EXPECT_EQ(voices(), 0u);

  record = std::make_shared<CDecoderRecord>();
  record->sound = true;
  Boot("[video file=movie.ogv]\n[var name=t.after data=1]\n[stop]\n");
  Step();
  EXPECT_EQ(voices(), 1u);
  Step({kKeyLeftButton});
  EXPECT_FALSE(engine->Video().IsPlaying());
  EXPECT_EQ(voices(), 0u);
}

TEST_F(VideoPlayerTest, AMovieOfAnotherShapeIsCentredWithBlackAround) {
  record->width = 160;
  record->height = 60;
  Boot("[video file=movie.ogv]\n[stop]\n");
  // 800 x 300 in the middle of 800 x 600.
  EXPECT_EQ(engine->Video().Picture()->GetWidth(), 800);
  EXPECT_EQ(engine->Video().Picture()->GetHeight(), 300);
  EXPECT_TRUE(ShowsPicture(400, 160, 0));
  EXPECT_TRUE(ShowsPicture(400, 440, 0));
  CSurface shot;
  engine->Graphics().Renderer().Capture(shot);
  EXPECT_EQ(shot.GetPixel(CPoint(400, 140)) & 0xFFFFFF, 0);
  EXPECT_EQ(shot.GetPixel(CPoint(400, 460)) & 0xFFFFFF, 0);
}

TEST_F(VideoPlayerTest, SkipModesDecideWhichInputEndsTheMovie) {
  struct Case {
    const char* skip;    // the tag's parameter, "" for none
    int32_t key;         // pressed in the third frame
    bool ends;           // the movie ends at once, with s.clickskip 1
  } cases[] = {
      {"", kKeyLeftButton, true},      {"1", kKeyEnter, true},          {"1", kKeyRightButton, false},
      {"0", kKeyLeftButton, false},    {"0", kKeyRightButton, false},   {"2", kKeyRightButton, true},
      {"2", kKeyLeftButton, false},    {"7", kKeyLeftButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("skip=") + c.skip + " key " + std::to_string(c.key));
    record = std::make_shared<CDecoderRecord>();
    const std::string skip = *c.skip ? std::string(" skip=") + c.skip : std::string();
    Boot("[video file=movie.ogv" + skip + "]\n[var name=t.after data=1]\n[stop]\n");
    Step();
    Step({c.key});
    if (c.ends) {
      EXPECT_FALSE(engine->Video().IsPlaying());
      // The script goes on in the next frame.
      EXPECT_EQ(Var("t.after"), "");
      Step();
      EXPECT_EQ(Var("t.after"), "1");
      EXPECT_EQ(Var("s.clickskip"), "1");
      EXPECT_FALSE(engine->Graphics().Cover());
      EXPECT_EQ(record->stops, 1);
    } else {
      EXPECT_EQ(Var("t.after"), "");
      EXPECT_EQ(engine->State(), kStateVideo);
      // It still ends by itself, without counting as skipped.
      EXPECT_GT(FramesUntilSet("t.after"), 0);
      EXPECT_EQ(Var("s.clickskip"), "");
    }
  }
}

TEST_F(VideoPlayerTest, AMovieThatCannotPlayEndsAtOnce) {
  struct Case {
    const char* file;
    bool refuse;
    bool opened;  // the decoder was given the file
  } cases[] = {
      {"nosuch.ogv", false, false},
      {"", false, false},
      // A script may not reach outside the game folder, not even to a file
      // that is there.
      {"../outside.ogv", false, false},
      {"movie.ogv", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    record = std::make_shared<CDecoderRecord>();
    record->refuse = c.refuse;
    game.Write("../outside.ogv", "a file beside the game folder");
    Boot(std::string("[video file=\"") + c.file + "\"]\n[var name=t.after data=1]\n[stop]\n");
    EXPECT_EQ(record->opened.size(), c.opened ? 1u : 0u);
    // Over in the next frame, and the script goes on in the one after.
    Step();
    EXPECT_FALSE(engine->Video().IsPlaying());
    Step();
    EXPECT_EQ(Var("t.after"), "1");
    EXPECT_FALSE(engine->Graphics().Cover());
    EXPECT_EQ(Var("s.clickskip"), "");
    std::filesystem::remove(game / "../outside.ogv");
  }
}

TEST_F(VideoPlayerTest, ANewMovieStopsTheRunningOne) {
  Boot("[video file=movie.ogv]\n[stop]\n");
  Step();
  engine->Video().Play(game / "movie.ogv", 1, clock->Now());
  EXPECT_EQ(record->opened.size(), 2u);
  EXPECT_EQ(record->stops, 1);
  EXPECT_TRUE(engine->Video().IsPlaying());
}

TEST_F(VideoPlayerTest, AResetDuringAMovieStopsItAndStartsTheGameAgain) {
  Boot("[var name=t.boots data=\"$t.boots+1\"]\n[video file=movie.ogv]\n[var name=t.after data=1]\n[stop]\n");
  Step();
  ASSERT_EQ(engine->State(), kStateVideo);
  ASSERT_FALSE(engine->Reset());
  EXPECT_FALSE(engine->Video().IsPlaying());
  EXPECT_FALSE(engine->Graphics().Cover());
  EXPECT_EQ(record->stops, 1);
  // The game starts over and plays its movie again from the beginning.
  Step();
  EXPECT_EQ(engine->State(), kStateVideo);
  EXPECT_EQ(record->opened.size(), 2u);
  EXPECT_TRUE(ShowsPicture(400, 300, 0));
  EXPECT_GT(FramesUntilSet("t.after"), 0);
}

TEST_F(VideoPlayerTest, WithoutADecoderEveryMovieEndsAtOnce) {
  game.Write("movie.ogv", "x");
  game.Write("main.iet", "[video file=movie.ogv]\n[var name=t.after data=1]\n[stop]\n");
  ASSERT_TRUE(Start());
  engine->Input().SetSource(&keys);
  Step();
  EXPECT_EQ(engine->State(), kStateVideo);
  Step();
  Step();
  EXPECT_EQ(Var("t.after"), "1");
}

}  // namespace
}  // namespace corvane::testing

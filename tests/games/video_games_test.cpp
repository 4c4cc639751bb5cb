// Full-screen movies through the real program: a headless run plays the
// Theora clip of tests/fixtures/video/make_clips.sh (0.5 s, 80 x 60) over a
// red stage, with scripted clicks, and the shots and the variable dump
// show what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/pack_test_support.h"
#include "graphics/image_tools.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"
#include "support/video_clips.h"
#include "support/wave_samples.h"
#include "support/test_program.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Red everywhere: the stage is shown, no movie covers it.
bool IsRedStage(const fs::path& shot) {
  CSurface picture;
  CFile file;
  if (file.Open(shot.string()) || CPng().Load(picture, file)) return false;
  for (int32_t y = 0; y < picture.GetHeight(); y += 5)
    for (int32_t x = 0; x < picture.GetWidth(); x += 5)
      if ((picture.GetPixel(CPoint(x, y)) & 0xFFFFFF) != 0xFF0000) return false;
  return picture.GetWidth() > 0;
}

class VideoGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const CTempFolder* clips = VideoClips();
    if (!clips) GTEST_SKIP() << "ffmpeg with Theora needed";
    game.Write("system.ini", "[WINDOWS]\nWIDTH=160\nHEIGHT=120\nCHARSET=UTF-8\n");
    game.Write("clip.ogv", clips->Read("clip.ogv"));
    game.Write("notes.txt", "some text, not a movie\n");
    CSurface red;
    red.Init(160, 120, kPixelFormatRgb, 0);
    red.Lock();
    red.Fill(0xFFFF0000);
    red.Unlock();
    std::string png;
    ASSERT_FALSE(CPng().Save(red, png, 6));
    game.Write("red.png", png);
  }
  // Plays main.iet for frames frames with the input lines and takes the
  // shots; returns the exit status.
  int Play(const std::string& script, const std::string& input, const std::vector<int>& shots, int frames = 90,
           const std::string& tag = "") {
    game.Write("main.iet", script);
    work.Write("input.txt", input);
    std::string list;
    for (int frame : shots) list += (list.empty() ? "" : ",") + std::to_string(frame) + ":" + Shot(frame, tag);
    std::vector<std::string> args = {CORVANE_BINARY, "-headless", "-game", game.Path(), "-frames",
                                     std::to_string(frames), "-input", work / "input.txt", "-savedir",
                                     work / ("save" + tag), "-dumpvars", work / "vars.txt", "-wav",
                                     work / ("sound" + tag + ".wav")};
    if (!list.empty()) {
      args.push_back("-shot");
      args.push_back(list);
    }
    return RunProgram(args);
  }
  std::string Shot(int frame, const std::string& tag = "") {
    return work / ("shot" + tag + "-" + std::to_string(frame) + ".png");
  }
  std::string Vars() { return ReadText(work / "vars.txt"); }

  static std::string Script(const std::string& video) {
    return "[lyc id=bg file=red][flip]\n" + video + "\n[var name=t.after data=1]\n[stop]\n";
  }

  CTempFolder game;
  CTempFolder work;
};


TEST_F(VideoGameTest, AMoviePlaysToItsEndOverTheStage) {
  ASSERT_EQ(Play(Script("[video file=clip.ogv]"), "", {5, 20, 40}), 0);
  // Half a second is 30 frames: the movie covers the stage until then.
  EXPECT_FALSE(IsRedStage(Shot(5)));
  EXPECT_FALSE(IsRedStage(Shot(20)));
  EXPECT_TRUE(IsRedStage(Shot(40)));
  EXPECT_TRUE(HasLine(Vars(), "t.after=1"));
  EXPECT_FALSE(HasLine(Vars(), "s.clickskip=1"));
}

// The clip's 440 Hz tone reaches the run's WAVE file while the movie
// plays, and nothing after it: its sound goes through the game's mixer.
TEST_F(VideoGameTest, TheMoviesSoundIsInTheRunsWaveFile) {
  ASSERT_EQ(Play(Script("[video file=clip.ogv skip=0]"), "", {}, 60), 0);
  uint32_t rate = 0;
  const std::vector<int16_t> samples = ReadWaveSamples(work / "sound.wav", rate);
  ASSERT_EQ(rate, 44100u);
  ASSERT_GE(samples.size(), size_t{2 * 44100 * 9 / 10});
  // Left channel, from..to seconds: its loudness and how often it crosses 0.
  auto measure = [&](double from, double to, double& rms, int& crossings) {
    double sum = 0;
    crossings = 0;
    const size_t first = static_cast<size_t>(from * rate), last = static_cast<size_t>(to * rate);
    for (size_t i = first; i < last; ++i) {
      const double v = samples[2 * i];
      sum += v * v;
      if (i > first && (samples[2 * i - 2] < 0) != (samples[2 * i] < 0)) ++crossings;
    }
    rms = std::sqrt(sum / static_cast<double>(last - first));
  };
  double rms = 0;
  int crossings = 0;
  measure(0.1, 0.4, rms, crossings);
  // ffmpeg's sine peaks at an eighth of full scale: an RMS of about 2900.
  EXPECT_GT(rms, 2000);
  // 440 Hz crosses zero 880 times a second: 264 in 0.3 s.
  EXPECT_NEAR(crossings, 264, 6);
  measure(0.7, 0.95, rms, crossings);
  EXPECT_EQ(rms, 0) << "the tone ends with the movie";
}

// A movie packed in the game's archive (and not on disk) plays as well,
// read through the archive, with its sound.
TEST_F(VideoGameTest, AMovieInTheGamesArchivePlays) {
  ASSERT_FALSE(WritePackArchive(EPackWriterKind::kEngine, game / "root.pfs", 2,
                                {{"movies\\packed.ogv", game.Read("clip.ogv")}}));
  ASSERT_EQ(Play(Script("[video file=movies/packed.ogv]"), "", {5, 20, 40}), 0);
  EXPECT_FALSE(IsRedStage(Shot(5)));
  EXPECT_FALSE(IsRedStage(Shot(20)));
  EXPECT_TRUE(IsRedStage(Shot(40)));
  EXPECT_TRUE(HasLine(Vars(), "t.after=1"));
  uint32_t rate = 0;
  const std::vector<int16_t> samples = ReadWaveSamples(work / "sound.wav", rate);
  ASSERT_GT(samples.size(), size_t{2 * 44100 / 2});
  const auto loudest = std::max_element(samples.begin() + 2 * 4410, samples.begin() + 2 * 17640);
  EXPECT_GT(*loudest, 3000);
}

TEST_F(VideoGameTest, AFileThatIsNoMovieEndsAtOnce) {
  ASSERT_EQ(Play(Script("[video file=notes.txt]"), "", {5}), 0);
  EXPECT_TRUE(IsRedStage(Shot(5)));
  EXPECT_TRUE(HasLine(Vars(), "t.after=1"));
}

TEST_F(VideoGameTest, AClickEndsTheMovieOnlyWhenSkipAllowsIt) {
  struct Case {
    const char* video;
    bool skipped;
  } cases[] = {{"[video file=clip.ogv skip=1]", true}, {"[video file=clip.ogv]", true},
               {"[video file=clip.ogv skip=0]", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.video);
    fs::remove_all(work / "save");
    ASSERT_EQ(Play(Script(c.video), "8 click 80 60\n", {12, 40}), 0);
    EXPECT_EQ(IsRedStage(Shot(12)), c.skipped);
    EXPECT_TRUE(IsRedStage(Shot(40)));
    EXPECT_TRUE(HasLine(Vars(), "t.after=1"));
    EXPECT_EQ(HasLine(Vars(), "s.clickskip=1"), c.skipped);
  }
}

TEST_F(VideoGameTest, HeadlessRunsShowTheSamePicturesEveryTime) {
  const std::vector<int> shots = {2, 7, 13, 22, 29};
  ASSERT_EQ(Play(Script("[video file=clip.ogv skip=0]"), "", shots, 40, "a"), 0);
  ASSERT_EQ(Play(Script("[video file=clip.ogv skip=0]"), "", shots, 40, "b"), 0);
  std::vector<std::string> pictures;
  for (int frame : shots) {
    SCOPED_TRACE(frame);
    const std::string a = ReadText(Shot(frame, "a"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, ReadText(Shot(frame, "b")));
    pictures.push_back(a);
  }
  // And they are pictures of a moving movie, not one still.
  EXPECT_NE(pictures[1], pictures[3]);
  EXPECT_EQ(ReadText(work / "sounda.wav"), ReadText(work / "soundb.wav"));
}

TEST_F(VideoGameTest, AResetDuringAMovieStartsTheGameCleanly) {
  // Lua resets the game 10 frames into the first play's movie.
  const std::string script =
      "[var name=g.boots data=\"$g.boots+1\"]\n"
      "[lua]resetIn = 10\n"
      "function resetLater(e) e:setEventHandler{onEnterFrame = \"resetHook\"} end\n"
      "function resetHook(e) resetIn = resetIn - 1 if resetIn == 0 then e:tag{\"reset\"} end end[/lua]\n"
      "[if estimate=\"$g.boots==1\"]\n[calllua function=resetLater]\n[/if]\n" +
      Script("[video file=clip.ogv skip=0]");
  ASSERT_EQ(Play(script, "", {5}, 150), 0);
  EXPECT_FALSE(IsRedStage(Shot(5)));
  EXPECT_TRUE(HasLine(Vars(), "g.boots=2"));
  EXPECT_TRUE(HasLine(Vars(), "t.after=1"));
}

}  // namespace
}  // namespace corvane::testing

// The GStreamer decoder on a Theora movie made by
// tests/fixtures/video/make_clips.sh: 0.5 s of ffmpeg's test pattern at
// 80 x 60, 20 pictures a second, with a tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/image_tools.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"
#include "support/video_clips.h"

#ifdef CORVANE_HAVE_GSTREAMER_BACKEND
#include "backends/video/gstreamer/gstreamer_video_decoder.h"

namespace corvane::testing {
namespace {

std::string Pixels(CSurface& surface) {
  return std::string(reinterpret_cast<const char*>(surface.GetLine(0)), surface.GetByteSize());
}

class GstreamerVideoDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!(clips = VideoClips())) GTEST_SKIP() << "ffmpeg with Theora needed";
    if (!(decoder = Make(true))) GTEST_SKIP() << "GStreamer with playbin and appsink needed";
  }
  static std::unique_ptr<IVideoDecoder> Make(bool followEngineClock) {
    CVideoDecoderSettings settings;
    settings.followEngineClock = followEngineClock;
    return CreateGstreamerVideoDecoder(settings);
  }
  std::string Clip() const { return *clips / "clip.ogv"; }

  const CTempFolder* clips = nullptr;
  std::unique_ptr<IVideoDecoder> decoder;
};

TEST_F(GstreamerVideoDecoderTest, PicturesFollowTheElapsedTimeGiven) {
  ASSERT_FALSE(decoder->Open(Clip()));
  CSurface picture;
  decoder->Advance(0);
  ASSERT_TRUE(decoder->TakeFrame(picture));
  EXPECT_EQ(picture.GetWidth(), 80);
  EXPECT_EQ(picture.GetHeight(), 60);
  EXPECT_EQ(picture.GetFormat(), kPixelFormatRgb);
  const std::string first = Pixels(picture);
  EXPECT_FALSE(decoder->TakeFrame(picture)) << "a picture is handed over once";
  decoder->Advance(49);
  EXPECT_FALSE(decoder->TakeFrame(picture)) << "the second picture is due at 50 ms";
  decoder->Advance(50);
  ASSERT_TRUE(decoder->TakeFrame(picture));
  EXPECT_NE(Pixels(picture), first) << "the pattern moves";
  // The last picture starts at 450 ms and lasts 50.
  decoder->Advance(450);
  EXPECT_TRUE(decoder->TakeFrame(picture));
  EXPECT_FALSE(decoder->IsFinished());
  decoder->Advance(499);
  EXPECT_FALSE(decoder->IsFinished());
  // The movie is over when its sound is too (0.5 s, to Vorbis's rounding).
  decoder->Advance(510);
  EXPECT_TRUE(decoder->IsFinished());
}

TEST_F(GstreamerVideoDecoderTest, RunsOnTheSameClockShowTheSamePictures) {
  // The frames of a headless run (every 1/60 s), and a run that jumps.
  std::vector<uint64_t> steps;
  for (uint64_t frame = 0; frame * 1000 / 60 <= 520; ++frame) steps.push_back(frame * 1000 / 60);
  auto play = [&](IVideoDecoder& d, const std::vector<uint64_t>& times) {
    std::vector<std::string> seen;
    CSurface picture;
    for (uint64_t t : times) {
      d.Advance(t);
      seen.push_back(d.TakeFrame(picture) ? Pixels(picture) : std::string("same"));
      if (d.IsFinished()) seen.push_back("finished at " + std::to_string(t));
    }
    return seen;
  };
  ASSERT_FALSE(decoder->Open(Clip()));
  const std::vector<std::string> once = play(*decoder, steps);
  std::unique_ptr<IVideoDecoder> again = Make(true);
  ASSERT_FALSE(again->Open(Clip()));
  EXPECT_EQ(play(*again, steps), once);
  EXPECT_EQ(once.back(), "finished at " + std::to_string(steps.back()));
  // Opening again starts over; a jump to 300 ms shows what the steps
  // showed there (picture 6, first shown at 300 ms, frame 18).
  ASSERT_FALSE(again->Open(Clip()));
  const std::vector<std::string> jumped = play(*again, {0, 300});
  ASSERT_EQ(jumped.size(), 2u);
  EXPECT_EQ(jumped[1], once[18]);
}

// The clip's tone (22050 Hz, mono) comes up to the lead past the time
// given, sample for sample the same on every run, and all of it by the end.
TEST_F(GstreamerVideoDecoderTest, SoundFollowsTheElapsedTimeWithALead) {
  auto play = [&](IVideoDecoder& d, std::vector<size_t>& totals) {
    std::vector<int16_t> all;
    CSurface picture;
    for (uint64_t t = 0; !d.IsFinished() && t < 2000; t += 50) {
      d.Advance(t);
      d.TakeFrame(picture);
      CVoiceFormat format;
      if (d.TakeSound(format, all)) {
        EXPECT_EQ(format.rate, 22050u);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.bits, 16);
      }
      totals.push_back(all.size());
    }
    return all;
  };
  ASSERT_FALSE(decoder->Open(Clip()));
  std::vector<size_t> totals;
  const std::vector<int16_t> once = play(*decoder, totals);
  ASSERT_GE(totals.size(), 6u);
  for (size_t step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(totals[step], (step * 50 + kVideoSoundLeadMs) * 22050 / 1000);
  }
  // Vorbis may round the end to its blocks.
  EXPECT_NEAR(static_cast<double>(once.size()), 11025, 1024);
  int16_t loudest = 0;
  for (int16_t v : once) loudest = std::max<int16_t>(loudest, v);
  // ffmpeg's sine peaks at an eighth of full scale.
  EXPECT_GT(loudest, 3000);
  std::unique_ptr<IVideoDecoder> again = Make(true);
  ASSERT_FALSE(again->Open(Clip()));
  std::vector<size_t> againTotals;
  EXPECT_EQ(play(*again, againTotals), once);
}

// A tone that starts late in the movie is heard at its time: silence comes
// before it, and nothing is handed over ahead of the lead.
TEST_F(GstreamerVideoDecoderTest, ASoundThatStartsLateIsHeardAtItsTime) {
  ASSERT_FALSE(decoder->Open(*clips / "late.mkv"));
  std::vector<int16_t> sound;
  CVoiceFormat format;
  CSurface picture;
  decoder->Advance(0);
  decoder->TakeSound(format, sound);
  EXPECT_LE(sound.size(), kVideoSoundLeadMs * 22050 / 1000);
  for (uint64_t t = 50; !decoder->IsFinished() && t < 2000; t += 50) {
    decoder->Advance(t);
    decoder->TakeFrame(picture);
    decoder->TakeSound(format, sound);
  }
  EXPECT_TRUE(decoder->IsFinished());
  ASSERT_EQ(format.rate, 22050u);
  // The file says the tone starts at 0.277 s.
  ASSERT_GT(sound.size(), size_t{22050 * 55 / 100});
  auto loudest = [&](size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < sound.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(sound[i])));
    return peak;
  };
  EXPECT_EQ(loudest(0, 22050 * 26 / 100), 0);
  EXPECT_GT(loudest(22050 * 30 / 100, 22050 * 50 / 100), 3000);
}

TEST_F(GstreamerVideoDecoderTest, PicturesComeFittedIntoTheBoxGiven) {
  struct Case {
    int32_t boxWidth, boxHeight, width, height;
  } cases[] = {{40, 40, 40, 30}, {160, 30, 40, 30}, {0, 0, 80, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.boxWidth) + "x" + std::to_string(c.boxHeight));
    std::unique_ptr<IVideoDecoder> d = Make(true);
    d->FitInto(c.boxWidth, c.boxHeight);
    ASSERT_FALSE(d->Open(Clip()));
    d->Advance(0);
    CSurface picture;
    ASSERT_TRUE(d->TakeFrame(picture));
    EXPECT_EQ(picture.GetWidth(), c.width);
    EXPECT_EQ(picture.GetHeight(), c.height);
  }
}

// A movie read through the engine's files (as from an archive) plays the
// same pictures and sound as the file on disk.
TEST_F(GstreamerVideoDecoderTest, AMovieReadThroughAFilePlaysAsFromDisk) {
  auto play = [](IVideoDecoder& d) {
    std::vector<std::string> seen;
    std::vector<int16_t> sound;
    CVoiceFormat format;
    CSurface picture;
    for (uint64_t t = 0; !d.IsFinished() && t < 2000; t += 25) {
      d.Advance(t);
      seen.push_back(d.TakeFrame(picture) ? Pixels(picture) : std::string("same"));
      d.TakeSound(format, sound);
    }
    seen.push_back(std::string(reinterpret_cast<const char*>(sound.data()), sound.size() * 2));
    return seen;
  };
  ASSERT_FALSE(decoder->Open(Clip()));
  const std::vector<std::string> fromDisk = play(*decoder);
  auto file = std::make_unique<CFile>();
  ASSERT_FALSE(file->Open(Clip()));
  file->Seek(100, 0);  // wherever it was left, the movie starts at its beginning
  std::unique_ptr<IVideoDecoder> throughFile = Make(true);
  ASSERT_FALSE(throughFile->OpenFile(std::move(file)));
  EXPECT_TRUE(play(*throughFile) == fromDisk) << "not the same pictures and sound";
  EXPECT_GT(fromDisk.back().size(), size_t{20000});
  // A file that is not open cannot play.
  std::unique_ptr<IVideoDecoder> closed = Make(true);
  EXPECT_TRUE(closed->OpenFile(std::make_unique<CFile>()));
  EXPECT_TRUE(closed->IsFinished());
}

TEST_F(GstreamerVideoDecoderTest, FilesThatCannotPlayFinishAtOnce) {
  CTempFolder folder;
  folder.Write("notes.txt", "not a movie, only some text\n");
  struct Case {
    std::string path;
    bool openFails;
  } cases[] = {{folder / "notes.txt", false}, {folder / "nosuch.ogv", false}, {std::string("a\0b", 3), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<IVideoDecoder> d = Make(true);
    const bool failed = d->Open(c.path);
    if (c.openFails) {
      EXPECT_TRUE(failed);
    }
    d->Advance(0);
    CSurface picture;
    EXPECT_FALSE(d->TakeFrame(picture));
    EXPECT_TRUE(d->IsFinished());
    d->Stop();
  }
}

TEST_F(GstreamerVideoDecoderTest, StopsInTheMiddleAndAgain) {
  ASSERT_FALSE(decoder->Open(Clip()));
  decoder->Advance(100);
  decoder->Stop();
  decoder->Stop();
  CSurface picture;
  EXPECT_FALSE(decoder->TakeFrame(picture));
  decoder->Advance(200);
  EXPECT_FALSE(decoder->TakeFrame(picture));
}

// In real time the movie runs on GStreamer's clock: it shows pictures and
// ends by itself, whatever elapsed time it is given.
TEST_F(GstreamerVideoDecoderTest, PlaysInRealTimeToItsEnd) {
  std::unique_ptr<IVideoDecoder> live = Make(false);
  ASSERT_FALSE(live->Open(Clip()));
  CSurface picture;
  int pictures = 0;
  std::vector<int16_t> sound;
  CVoiceFormat format;
  for (int i = 0; i < 1000 && !live->IsFinished(); ++i) {
    live->Advance(0);
    if (live->TakeFrame(picture)) ++pictures;
    live->TakeSound(format, sound);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(live->IsFinished());
  EXPECT_GT(pictures, 0);
  // Its sound comes as its clock reaches it, nearly all before the end.
  EXPECT_GT(sound.size(), size_t{22050 / 4});
  EXPECT_EQ(format.rate, 22050u);
  EXPECT_EQ(picture.GetWidth(), 80);
}

}  // namespace
}  // namespace corvane::testing
#endif

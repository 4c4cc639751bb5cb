/*
 * Tests CMja, which plays a container of JPEG frames into a shared target surface at a fixed rate,
 * timed by an IClock. Each frame can be paired with a greyscale alpha JPEG. BuildMja writes the
 * container byte by byte: "MJA", an alpha flag byte, a little-endian 32-bit frame rate, then for
 * each frame a 32-bit size and its JPEG bytes, followed by the alpha image's size and bytes when
 * the flag is set. ffmpeg frames are made once per suite and decoded by CJpg into expected
 * surfaces for every test. A manual clock makes each Update's choice of frame exact. Open and
 * DecodeFrame return false on success.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/image_tools.h"
#include "base/memory_file.h"
#include "graphics/mja.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing::Quote;
using testing::RunTool;
using testing::ToolPath;

// Time moves only when a test sets now or SleepMs adds to it; it starts at 1000 ms.
class CManualClock : public IClock {
 public:
  uint64_t Now() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint64_t now = 1000;
};

void Put32(std::string& out, uint32_t v) {
  // Least significant byte first: 10 becomes 0A 00 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The container around ready-made JPEG frames (and alpha images).
std::string BuildMja(uint32_t fps, const std::vector<std::string>& colour, const std::vector<std::string>& alpha = {}) {
  std::string out = "MJA";
  out.push_back(alpha.empty() ? '\0' : '\1');
  Put32(out, fps);
  for (size_t i = 0; i < colour.size(); ++i) {
    Put32(out, static_cast<uint32_t>(colour[i].size()));
    out += colour[i];
    // When alpha is given it needs an entry for every colour frame, since alpha[i] is indexed
    // alongside colour[i].
    if (!alpha.empty()) {
      Put32(out, static_cast<uint32_t>(alpha[i].size()));
      out += alpha[i];
    }
  }
  return out;
}

std::string Bytes(const CSurface& surface) {
  auto& s = const_cast<CSurface&>(surface);
  return std::string(reinterpret_cast<const char*>(s.GetLine(0)), s.GetByteSize());
}

// Frames made by ffmpeg's test pattern (each frame differs: it carries a
// counter and moving parts); alpha images are their grey versions.
class MjaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Missing tools or a failed ffmpeg run return early with frames empty, and SetUp then skips
    // each test.
    if (!testing::HaveTool("ffmpeg") || !testing::HaveTool("convert")) return;
    folder = new testing::CTempFolder();
    std::string pattern = *folder / "f%02d.jpg";
    if (!RunTool(ToolPath("ffmpeg") + " -loglevel error -f lavfi -i testsrc=size=48x32:rate=10 -frames:v 30 -q:v 4 " +
             Quote(pattern)))
      return;
    // ffmpeg numbers its output from 1, so the 30 frames are f01 to f30.
    for (int i = 1; i <= 30; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.jpg", i);
      frames.push_back(folder->Read(name));
    }
    for (int i = 0; i < 3; ++i) {
      std::string grey = *folder / ("a" + std::to_string(i) + ".jpg");
      // RunTool's result is not checked here; SetUp instead requires alphas[2] to be non-empty.
      RunTool(ToolPath("convert") + " " + Quote(*folder / ("f0" + std::to_string(i + 1) + ".jpg")) +
          " -colorspace gray -type grayscale " + Quote(grey));
      alphas.push_back(testing::Slurp(grey));
    }
  }
  // Frees the shared folder and clears the statics so nothing outlives the suite.
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
    frames.clear();
    alphas.clear();
  }
  void SetUp() override {
    if (frames.size() != 30 || alphas.size() != 3 || alphas[2].empty()) GTEST_SKIP() << "ffmpeg and convert needed";
    CJpg jpg;
    // Decoding in file order with no alpha (nullptr, 0) makes expected[k] the reference for frame
    // k.
    for (const auto& frame : frames) {
      expected.emplace_back(std::make_unique<CSurface>());
      ASSERT_FALSE(jpg.Decode(*expected.back(), reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), nullptr, 0));
    }
  }
  bool Open(CMja& mja, const std::string& bytes, bool loop) {
    // CMja takes ownership of the memory file and shares the target surface with the test.
    return mja.Open(target, std::make_unique<CMemoryFile>(std::make_shared<const std::string>(bytes), "m.mja"), loop);
  }

  static testing::CTempFolder* folder;
  static std::vector<std::string> frames;
  static std::vector<std::string> alphas;
  std::vector<std::unique_ptr<CSurface>> expected;
  std::shared_ptr<CSurface> target = std::make_shared<CSurface>();
  CManualClock clock;
};

testing::CTempFolder* MjaTest::folder = nullptr;
std::vector<std::string> MjaTest::frames;
std::vector<std::string> MjaTest::alphas;

TEST_F(MjaTest, ShowsFrameKFromKIntervalsAfterTheFirstUpdateAndStopsAtTheLast) {
  CMja mja(clock);
  ASSERT_FALSE(Open(mja, BuildMja(10, frames), false));
  EXPECT_EQ(mja.GetFrameCount(), 30u);
  EXPECT_EQ(target->GetFormat(), kPixelFormatRgb);
  EXPECT_EQ(Bytes(*target), Bytes(*expected[0])) << "Open shows frame 0";

  // Open already shows frame 0, and the first Update only records the start time.
  uint64_t start = clock.now;
  mja.Update();  // takes the start time only
  // At 10 fps each frame lasts 100 ms; both ends of every interval are checked, e.g. 99 ms still
  // shows frame 0 and 100 ms shows frame 1.
  for (int k = 0; k < 29; ++k) {
    for (uint64_t offset : {uint64_t{0}, uint64_t{99}}) {
      clock.now = start + k * 100 + offset;
      mja.Update();
      ASSERT_EQ(mja.GetCurrentFrame(), k) << "at " << k * 100 + offset << " ms";
      ASSERT_EQ(Bytes(*target), Bytes(*expected[k]));
      ASSERT_TRUE(mja.IsPlaying());
    }
  }
  // 2900 = 29 * 100 reaches the last frame, and a non-looping movie stops playing there.
  clock.now = start + 2900;
  mja.Update();
  EXPECT_EQ(mja.GetCurrentFrame(), 29);
  EXPECT_EQ(Bytes(*target), Bytes(*expected[29]));
  EXPECT_FALSE(mja.IsPlaying());
  clock.now += 5000;
  mja.Update();
  EXPECT_EQ(mja.GetCurrentFrame(), 29) << "a stopped movie holds its last frame";
}

TEST_F(MjaTest, LoopingMovieFollowsTheLastFrameWithFrameZero) {
  CMja mja(clock);
  ASSERT_FALSE(Open(mja, BuildMja(10, {frames[0], frames[1], frames[2]}), true));
  uint64_t start = clock.now;
  mja.Update();
  // With three 100 ms frames, 250 ms shows frame 2. The Update only 16 ms later already shows
  // frame 0, and 100 ms after that frame 1.
  clock.now = start + 250;
  mja.Update();
  EXPECT_EQ(mja.GetCurrentFrame(), 2);
  EXPECT_TRUE(mja.IsPlaying());
  clock.now += 16;
  mja.Update();
  EXPECT_EQ(mja.GetCurrentFrame(), 0);
  EXPECT_EQ(Bytes(*target), Bytes(*expected[0]));
  clock.now += 100;
  mja.Update();
  EXPECT_EQ(mja.GetCurrentFrame(), 1);
}

TEST_F(MjaTest, AlphaFlagGivesFormat2WithTheGreyImageAsAlpha) {
  CMja mja(clock);
  // Setting the flag with three alpha images makes the target four bytes per pixel with alpha.
  ASSERT_FALSE(Open(mja, BuildMja(5, {frames[0], frames[1], frames[2]}, alphas), false));
  EXPECT_EQ(target->GetFormat(), kPixelFormatArgb);
  CSurface reference;
  CJpg jpg;
  // The reference is CJpg's own decoding of frame 1 with alpha image 1, so DecodeFrame must pair
  // each frame with its own alpha image.
  ASSERT_FALSE(jpg.Decode(reference, reinterpret_cast<const uint8_t*>(frames[1].data()), frames[1].size(),
                          reinterpret_cast<const uint8_t*>(alphas[1].data()), alphas[1].size()));
  ASSERT_FALSE(mja.DecodeFrame(1));
  EXPECT_EQ(Bytes(*target), Bytes(reference));
  // Alpha is not constant, so it did come from the grey image.
  EXPECT_NE(target->GetLine(0)[3], target->GetLine(31)[47 * 4 + 3]);
}

TEST_F(MjaTest, TruncatedLastFrameIsListedButDoesNotDecode) {
  std::string bytes = BuildMja(10, {frames[0], frames[1], frames[2]});
  // Cutting half of the last JPEG keeps its size field, so indexing still lists three frames.
  bytes.resize(bytes.size() - frames[2].size() / 2);
  CMja mja(clock);
  ASSERT_FALSE(Open(mja, bytes, false));
  EXPECT_EQ(mja.GetFrameCount(), 3u);
  // Frame 1 decodes and frame 2 fails, leaving frame 1's pixels in the target.
  EXPECT_FALSE(mja.DecodeFrame(1));
  EXPECT_TRUE(mja.DecodeFrame(2));
  EXPECT_EQ(Bytes(*target), Bytes(*expected[1])) << "a failed frame leaves the last good one";

  // A size field claiming 4 GB lists one frame and allocates nothing for it.
  std::string lying = BuildMja(10, {frames[0]});
  // The size field is followed by only five bytes.
  Put32(lying, 0xFFFFFFF0u);
  lying += "short";
  CMja second(clock);
  ASSERT_FALSE(Open(second, lying, false));
  EXPECT_EQ(second.GetFrameCount(), 2u);
  EXPECT_TRUE(second.DecodeFrame(1));
}

// A file that shrinks after it was indexed: a short read fails the frame.
class CShrinkingFile : public CMemoryFile {
 public:
  using CMemoryFile::CMemoryFile;
  // Once shrunk, any read of more than four bytes is asked for one byte less, while four-byte size
  // fields still read whole.
  size_t Read(void* buffer, size_t count) override {
    return CMemoryFile::Read(buffer, shrunk && count > 4 ? count - 1 : count);
  }
  bool shrunk = false;
};

TEST_F(MjaTest, ShortReadIsADecodeFailure) {
  auto file = std::make_unique<CShrinkingFile>(std::make_shared<const std::string>(BuildMja(10, {frames[0], frames[1]})), "m.mja");
  // The raw pointer lets the test flip shrunk after ownership has moved into CMja.
  CShrinkingFile* raw = file.get();
  CMja mja(clock);
  ASSERT_FALSE(mja.Open(target, std::move(file), false));
  raw->shrunk = true;
  EXPECT_TRUE(mja.DecodeFrame(1));
  raw->shrunk = false;
  // Clearing shrunk makes the same frame decode, so one failed read does not stop later decodes.
  EXPECT_FALSE(mja.DecodeFrame(1));
}

TEST_F(MjaTest, OpenRefusesBadHeadersZeroRateAndEmptyFiles) {
  std::string good = BuildMja(10, {frames[0]});
  std::string wrongSignature = good;
  wrongSignature[0] = 'X';
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature only", "MJA"},
      {"short rate", good.substr(0, 7)},
      {"wrong signature", wrongSignature},
      {"zero frames per second", BuildMja(0, {frames[0]})},
      {"no frames", BuildMja(10, {})},
      {"partial size field only", BuildMja(10, {}) + "\x01\x02"},
  };
  for (const auto& c : cases) {
    CMja mja(clock);
    EXPECT_TRUE(Open(mja, c.bytes, false)) << c.what;
    EXPECT_FALSE(mja.IsPlaying()) << c.what;
    // Update must still be callable on a movie whose Open failed.
    mja.Update();
  }
  CMja mja(clock);
  // A null target surface makes Open fail even for a valid file.
  EXPECT_TRUE(mja.Open(nullptr, std::make_unique<CMemoryFile>(std::make_shared<const std::string>(good), "m"), false));
}

}  // namespace
}  // namespace corvane

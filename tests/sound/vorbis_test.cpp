/*
 * Tests the Ogg Vorbis reader on fixture files. Each fixture decodes to the same 16-bit bytes that
 * oggdec wrote, both before and after Rewind. A chain whose links change format is refused, and so
 * are damaged or foreign files. A stream cut midway yields a prefix of the full decoding.
 */
#include "sound/vorbis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/memory_file.h"
#include "sound/sound_test_support.h"

namespace corvane {
namespace {

using testing::ReadAllOf;
using testing::SoundFixture;

// Copies the bytes into a shared string, so the file does not depend on the argument's lifetime.
std::unique_ptr<CMemoryFile> FileOf(const std::string& bytes, const std::string& name) {
  return std::make_unique<CMemoryFile>(std::make_shared<const std::string>(bytes), name);
}

struct CVorbisCase {
  const char* file;
  const char* reference;  // oggdec's raw decoding
  uint32_t rate;
  uint16_t channels;
};

class VorbisDecodeTest : public ::testing::TestWithParam<CVorbisCase> {};

TEST_P(VorbisDecodeTest, DecodesSampleForSampleAsOggdec) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  const CVorbisCase& c = GetParam();
  auto file = FileOf(SoundFixture(c.file), c.file);
  CVorbis vorbis;
  ASSERT_FALSE(vorbis.Open(*file));
  EXPECT_EQ(vorbis.GetSampleRate(), c.rate);
  EXPECT_EQ(vorbis.GetChannels(), c.channels);
  EXPECT_EQ(vorbis.GetBitsPerSample(), 16);
  std::string expected = SoundFixture(c.reference);
  ASSERT_FALSE(expected.empty());
  // The data size is known when the file opens and must equal oggdec's byte count before anything
  // is read.
  EXPECT_EQ(vorbis.GetDataSize(), expected.size());
  // Requests of 12004 bytes, an uneven size, so reads end at many different offsets.
  std::string got = ReadAllOf(vorbis, 3001 * 4);
  // -1 from FirstDifference means no byte differs.
  EXPECT_EQ(testing::FirstDifference(got, expected), -1);
  vorbis.Rewind();
  EXPECT_EQ(ReadAllOf(vorbis, 65536), expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VorbisDecodeTest,
                         ::testing::Values(CVorbisCase{"short.ogg", "short.raw", 44100, 2},
                                           CVorbisCase{"mono22k.ogg", "mono22k.raw", 22050, 1},
                                           CVorbisCase{"chained.ogg", "chained.raw", 44100, 2}));

TEST(Vorbis, ChainedLinksThatChangeFormatAreRefused) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  auto file = FileOf(SoundFixture("chained_mixed.ogg"), "chained_mixed.ogg");
  CVorbis vorbis;
  EXPECT_TRUE(vorbis.Open(*file));
  // After a refused Open, Read fails with -1 even for zero bytes.
  EXPECT_EQ(vorbis.Read(nullptr, 0), -1);
  EXPECT_GE(file->Tell(), 0);
}

TEST(Vorbis, DamagedAndForeignFilesAreRefused) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  std::string good = SoundFixture("short.ogg");
  // An empty file, a bare Ogg capture pattern, the first 200 bytes of a good file and a WAVE file
  // must each fail to open.
  for (const std::string& bytes : {std::string(), std::string("OggS"), good.substr(0, 200), SoundFixture("stereo16.wav")}) {
    auto file = FileOf(bytes, "bad.ogg");
    CVorbis vorbis;
    EXPECT_TRUE(vorbis.Open(*file)) << bytes.size();
  }
}

TEST(Vorbis, ATruncatedStreamPlaysWhatIsThere) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  std::string good = SoundFixture("short.ogg");
  std::string reference = SoundFixture("short.raw");
  // Cut in the middle of the audio pages: the headers are whole.
  auto file = FileOf(good.substr(0, good.size() / 2), "cut.ogg");
  CVorbis vorbis;
  // Whether a cut stream opens is left to the library; when it is refused there is nothing to
  // compare.
  if (vorbis.Open(*file)) GTEST_SKIP() << "libvorbisfile refuses the cut stream";
  std::string got = ReadAllOf(vorbis);
  EXPECT_LT(got.size(), reference.size());
  // Whatever does decode must be an exact prefix of the full decoding.
  EXPECT_EQ(got, reference.substr(0, got.size()));
}

}  // namespace
}  // namespace corvane

/*
 * Tests the WAVE reader. Fixture files decode to the bytes sox reads from them. A header built by
 * hand is broken one field at a time to find which values are refused. A file cut at any byte
 * either fails inside the header or keeps the whole frames before the cut. Open returns true when
 * it refuses a file, and a refused or unopened reader's Read returns -1.
 */
#include "sound/wave.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/memory_file.h"
#include "sound/sound_test_support.h"

namespace corvane {
namespace {

using testing::ReadAllOf;
using testing::SoundFixture;
using testing::SoxRaw;

struct CWaveCase {
  const char* file;
  uint32_t rate;
  uint16_t bits;
  uint16_t channels;
};

class WaveFixtureTest : public ::testing::TestWithParam<CWaveCase> {};

TEST_P(WaveFixtureTest, OpensAndReadsTheSamplesSoxReads) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  const CWaveCase& c = GetParam();
  CMemoryFile file(std::make_shared<const std::string>(SoundFixture(c.file)), c.file);
  CWave wave;
  ASSERT_FALSE(wave.Open(file)) << c.file;
  EXPECT_EQ(wave.GetSampleRate(), c.rate);
  EXPECT_EQ(wave.GetBitsPerSample(), c.bits);
  EXPECT_EQ(wave.GetChannels(), c.channels);
  std::string expected = SoxRaw(c.file);
  ASSERT_FALSE(expected.empty());
  // The data size is the playable byte count, so it equals the length of sox's raw output.
  EXPECT_EQ(wave.GetDataSize(), expected.size());
  std::string got = ReadAllOf(wave);
  EXPECT_EQ(testing::FirstDifference(got, expected), -1) << c.file;
  // A second pass after Rewind reads the same.
  wave.Rewind();
  // The second pass reads in 4096-byte pieces instead of 7000, so a different split must still
  // give the same bytes.
  EXPECT_EQ(ReadAllOf(wave, 4096), expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WaveFixtureTest,
                         ::testing::Values(CWaveCase{"stereo16.wav", 44100, 16, 2}, CWaveCase{"mono8.wav", 22050, 8, 1},
                                           CWaveCase{"list_before_data.wav", 44100, 16, 2},
                                           CWaveCase{"junk_before_fmt.wav", 44100, 16, 2},
                                           CWaveCase{"odd_chunk.wav", 44100, 16, 2}));

TEST(WaveFixtureCut, ACutFilePlaysTheSamplesThatAreThere) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  // sox's decoding of the whole file, of which the cut file keeps a prefix.
  const std::string whole = SoundFixture("stereo16.wav");
  const std::string expected = SoxRaw("stereo16.wav");
  ASSERT_GT(expected.size(), 10000u);
  // Cut 1001 bytes into the samples: 250 whole stereo 16-bit frames remain.
  const size_t samplesStart = whole.size() - expected.size();
  CMemoryFile file(std::make_shared<const std::string>(whole.substr(0, samplesStart + 1001)), "cut.wav");
  CWave wave;
  ASSERT_FALSE(wave.Open(file));
  // The stray 1001st byte is not counted.
  EXPECT_EQ(wave.GetDataSize(), 1000u);
  EXPECT_EQ(ReadAllOf(wave), expected.substr(0, 1000));
}

TEST(WaveFixtureRefusal, FloatTwentyFourBitAndThreeChannelFilesAreRefused) {
  CORVANE_REQUIRE_SOUND_FIXTURES();
  // short.ogg is a foreign file, not a WAVE with an unsupported layout.
  for (const char* name : {"three_channels.wav", "float.wav", "bits24.wav", "short.ogg"}) {
    CMemoryFile file(std::make_shared<const std::string>(SoundFixture(name)), name);
    CWave wave;
    EXPECT_TRUE(wave.Open(file)) << name;
    EXPECT_EQ(wave.Read(nullptr, 0), -1) << name;
    // The refused file stays open for the next loader.
    EXPECT_GE(file.Tell(), 0) << name;
  }
}

// A header built field by field, to break one at a time.
struct CHeaderFields {
  // The defaults describe 8000 Hz stereo 16-bit PCM: block align 2 × 2 = 4 and bytes per second
  // 8000 × 4 = 32000, so the unchanged header is valid.
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 8000;
  uint32_t bytesPerSecond = 32000;
  uint16_t blockAlign = 4;
  uint16_t bits = 16;
  // The size the data chunk header claims, which may differ from the bytes that follow.
  uint32_t dataSize = 40;
  uint32_t dataBytes = 40;  // what really follows
};

// Writes the low bytes of v least significant first, as RIFF stores its fields.
std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

std::string BuildWave(const CHeaderFields& f) {
  // The fmt fields in their RIFF order: format tag, channels, rate, bytes per second, block align,
  // bits.
  std::string fmt = Le(f.tag, 2) + Le(f.channels, 2) + Le(f.rate, 4) + Le(f.bytesPerSecond, 4) + Le(f.blockAlign, 2) +
                    Le(f.bits, 2);
  std::string data(f.dataBytes, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 1);
  // The fmt chunk size is always 16, whatever fields are changed.
  std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(f.dataSize, 4) + data;
  // The RIFF size counts everything after its own field; with the defaults that is 4 + 8 + 16 + 8
  // + 40 = 76.
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

struct CHeaderCase {
  const char* what;
  CHeaderFields fields;
  bool refused;
  uint64_t dataSize;  // when accepted
};

// Takes a capture-free lambda as a plain function pointer and applies it to a valid header.
CHeaderFields With(void (*change)(CHeaderFields&)) {
  CHeaderFields f;
  change(f);
  return f;
}

class WaveHeaderTest : public ::testing::TestWithParam<CHeaderCase> {};

TEST_P(WaveHeaderTest, HeaderValuesAreChecked) {
  const CHeaderCase& c = GetParam();
  CMemoryFile file(std::make_shared<const std::string>(BuildWave(c.fields)), "case.wav");
  CWave wave;
  EXPECT_EQ(wave.Open(file), c.refused) << c.what;
  if (!c.refused) {
    EXPECT_EQ(wave.GetDataSize(), c.dataSize) << c.what;
    // Reading to the end must yield exactly the reported size.
    EXPECT_EQ(ReadAllOf(wave).size(), c.dataSize) << c.what;
  }
}

// 192000 Hz is accepted and 192001 refused. A rate of 0x40000001 × 4 wraps 32 bits to 4, which
// matches the header yet must still be refused. A data size of 39 keeps the 36 bytes of whole
// 4-byte frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveHeaderTest,
    ::testing::Values(
        CHeaderCase{"valid", CHeaderFields{}, false, 40},
        CHeaderCase{"8-bit mono", With([](CHeaderFields& f) { f.channels = 1, f.bits = 8, f.blockAlign = 1, f.bytesPerSecond = 8000; }), false, 40},
        CHeaderCase{"rate 0", With([](CHeaderFields& f) { f.rate = 0, f.bytesPerSecond = 0; }), true, 0},
        CHeaderCase{"rate 192000", With([](CHeaderFields& f) { f.rate = 192000, f.bytesPerSecond = 768000; }), false, 40},
        CHeaderCase{"rate 192001", With([](CHeaderFields& f) { f.rate = 192001, f.bytesPerSecond = 768004; }), true, 0},
        CHeaderCase{"block align off", With([](CHeaderFields& f) { f.blockAlign = 2; }), true, 0},
        CHeaderCase{"bytes per second off", With([](CHeaderFields& f) { f.bytesPerSecond = 32001; }), true, 0},
        CHeaderCase{"bytes per second wrapping 32 bits", With([](CHeaderFields& f) { f.rate = 0x40000001u, f.bytesPerSecond = 4; }), true, 0},
        CHeaderCase{"no channels", With([](CHeaderFields& f) { f.channels = 0, f.blockAlign = 0, f.bytesPerSecond = 0; }), true, 0},
        CHeaderCase{"12 bits", With([](CHeaderFields& f) { f.bits = 12; }), true, 0},
        CHeaderCase{"compressed", With([](CHeaderFields& f) { f.tag = 2; }), true, 0},
        // A data chunk longer than the file plays the 40 bytes that are there.
        CHeaderCase{"data claims more than the file", With([](CHeaderFields& f) { f.dataSize = 44; }), false, 40},
        CHeaderCase{"data claims 4 GB", With([](CHeaderFields& f) { f.dataSize = 0xFFFFFFFFu; }), false, 40},
        CHeaderCase{"data shorter than the file", With([](CHeaderFields& f) { f.dataSize = 24; }), false, 24},
        CHeaderCase{"data not whole blocks", With([](CHeaderFields& f) { f.dataSize = 39; }), false, 36}));

TEST(WaveHeader, CutFilesPlayTheirWholeFramesAndMissingChunksAreRefused) {
  std::string good = BuildWave(CHeaderFields{});
  // RIFF, fmt and data headers: 12 + 8 + 16 + 8 bytes.
  const size_t headerSize = 44;
  // Every cut inside the header fails; a cut in the samples keeps the
  // whole 4-byte frames before it.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    CMemoryFile file(std::make_shared<const std::string>(good.substr(0, cut)), "cut.wav");
    CWave wave;
    EXPECT_EQ(wave.Open(file), cut < headerSize) << cut;
    if (cut < headerSize) continue;
    // A cut at exactly 44 bytes opens with no samples; a cut at 51 leaves 7 sample bytes, of which
    // (7 / 4) × 4 = 4 are kept.
    const std::string samples = good.substr(headerSize, (cut - headerSize) / 4 * 4);
    EXPECT_EQ(wave.GetDataSize(), samples.size()) << cut;
    EXPECT_EQ(ReadAllOf(wave), samples) << cut;
  }
  // The first 36 bytes end after the fmt chunk, and a LIST chunk stands where data would be, so
  // Open refuses for lack of a data chunk.
  std::string noData = good.substr(0, 36);
  CMemoryFile file(std::make_shared<const std::string>(noData + "LIST" + Le(4, 4) + "INFO"), "nodata.wav");
  CWave wave;
  EXPECT_TRUE(wave.Open(file));
  // A chunk whose size runs past the end of the file.
  std::string huge = good.substr(0, 12) + "junk" + Le(0xFFFFFFF0u, 4) + good.substr(12);
  CMemoryFile hugeFile(std::make_shared<const std::string>(huge), "huge.wav");
  // The same reader is reused after a refusal; it must refuse again although whole fmt and data
  // chunks follow the oversized chunk.
  EXPECT_TRUE(wave.Open(hugeFile));
}

TEST(Wave, ReadsBeforeOpenFail) {
  CWave wave;
  char buffer[4];
  // Rewind on a reader that was never opened must also return normally.
  EXPECT_EQ(wave.Read(buffer, sizeof buffer), -1);
  wave.Rewind();
}

}  // namespace
}  // namespace corvane

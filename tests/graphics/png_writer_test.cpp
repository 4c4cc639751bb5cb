/*
 * Checks the PNG writer by saving painted surfaces in each of the three pixel formats and judging
 * the bytes with pngcheck, ImageMagick and CPng's own reader. Paint gives neighbouring bytes
 * different values, so a channel or row error changes every comparison that follows. Init, Save
 * and Load return false on success, which is why their results are checked with ASSERT_FALSE.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/image_tools.h"
#include "base/memory_file.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing::Quote;
using testing::RunTool;
using testing::ToolPath;

// A surface whose every byte differs from its neighbours, so that a swapped
// channel or a shifted row shows.
void Paint(CSurface& surface, int format, int32_t width, int32_t height) {
  ASSERT_FALSE(surface.Init(width, height, format, 0));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = surface.GetLine(y);
    // The value depends on row and byte offset; for example, row 1, byte 2 gives 31 + 14 + 3 = 48,
    // and the cast wraps larger sums into 0 to 255. Filling the whole pitch also covers the alpha
    // byte of the four-byte formats.
    for (size_t i = 0; i < surface.GetPitch(); ++i) row[i] = static_cast<uint8_t>(y * 31 + i * 7 + 3);
    if (format == kPixelFormatRgb)
      for (int32_t x = 0; x < width; ++x) row[x * 4 + 3] = 0x5A;  // ignored when written
  }
}

TEST(PngWriterTest, OutputPassesPngcheckAndRoundTripsThroughImageMagick) {
  CORVANE_REQUIRE_TOOL("convert");
  CORVANE_REQUIRE_TOOL("pngcheck");
  testing::CTempFolder folder;
  CPng png;
  for (int format : {kPixelFormat8, kPixelFormatRgb, kPixelFormatArgb}) {
    SCOPED_TRACE(format);
    CSurface surface;
    Paint(surface, format, 13, 5);
    std::string bytes;
    // Compression level 6 with two text chunks; the identify check below reads both back by
    // keyword.
    ASSERT_FALSE(png.Save(surface, bytes, 6, {{"Title", "Screenshot"}, {"Software", "Corvane"}}));
    std::string path = folder / ("out" + std::to_string(format) + ".png");
    folder.Write("out" + std::to_string(format) + ".png", bytes);

    EXPECT_TRUE(RunTool(ToolPath("pngcheck") + " -q " + Quote(path) + " > /dev/null"));
    // identify prints the Title and Software chunks joined by a slash, so both must survive the
    // write.
    EXPECT_EQ(testing::Capture(ToolPath("identify") + " -format '%[Title]/%[Software]' " + Quote(path)),
              "Screenshot/Corvane");
    EXPECT_EQ(testing::ConvertRgba(path, false), testing::SurfaceRgba(surface));

    // And through our own reader: the same format and bytes come back.
    CSurface back;
    CMemoryFile file(std::make_shared<const std::string>(bytes), "out.png");
    ASSERT_FALSE(png.Load(back, file));
    // The reader must restore the exact pixel format, not only equal pixels.
    EXPECT_EQ(back.GetFormat(), format);
    EXPECT_EQ(testing::SurfaceRgba(back), testing::SurfaceRgba(surface));
    EXPECT_EQ(png.GetTextChunks().at("Software"), "Corvane");
  }
}

TEST(PngWriterTest, ColourTypeFollowsTheFormatAndRowsAreUnfiltered) {
  CORVANE_REQUIRE_TOOL("pngcheck");
  testing::CTempFolder folder;
  CPng png;
  struct {
    int format;
    const char* kind;
  } cases[] = {{kPixelFormat8, "8-bit grayscale"}, {kPixelFormatRgb, "24-bit RGB"}, {kPixelFormatArgb, "32-bit RGB+alpha"}};
  for (const auto& c : cases) {
    CSurface surface;
    Paint(surface, c.format, 4, 3);
    std::string bytes;
    // Level 9 is the highest zlib level, yet every row must still be stored without a filter.
    ASSERT_FALSE(png.Save(surface, bytes, 9));
    folder.Write("k.png", bytes);
    std::string report = testing::Capture(ToolPath("pngcheck") + " -vv " + Quote(folder / "k.png"));
    EXPECT_NE(report.find(c.kind), std::string::npos) << report;
    EXPECT_NE(report.find("zlib: deflated"), std::string::npos) << report;
    size_t filters = report.find("paeth):");
    ASSERT_NE(filters, std::string::npos) << report;
    // The per-row filter list starts seven characters after the match, just past "paeth):", and
    // runs up to the next opening parenthesis.
    std::string perRow = report.substr(filters + 7, report.find('(', filters + 7) - filters - 7);
    // PNG filter types 1 to 4 are sub, up, average and paeth, so only type 0 may appear.
    EXPECT_EQ(perRow.find_first_of("1234"), std::string::npos) << "every row unfiltered: " << perRow;
    EXPECT_NE(perRow.find('0'), std::string::npos);
  }
}

TEST(PngWriterTest, RefusesWhatCannotBeWritten) {
  CPng png;
  std::string bytes = "stale";
  CSurface empty;
  // An empty surface is refused, and the output string is emptied rather than left holding the
  // earlier "stale" text.
  EXPECT_TRUE(png.Save(empty, bytes, 6));
  EXPECT_TRUE(bytes.empty());
  CSurface surface;
  ASSERT_FALSE(surface.Init(2, 2, kPixelFormatArgb, 0));
  // PNG keywords must be 1 to 79 bytes long, so both the empty keyword and the 80-byte keyword are
  // refused.
  EXPECT_TRUE(png.Save(surface, bytes, 6, {{"", "empty keyword"}}));
  EXPECT_TRUE(png.Save(surface, bytes, 6, {{std::string(80, 'k'), "long keyword"}}));
  EXPECT_FALSE(png.Save(surface, bytes, 42)) << "an out-of-range level falls back to the default";
  // Bytes 1 to 3 of a PNG signature spell PNG, which confirms that real output was written after
  // the fallback.
  EXPECT_EQ(bytes.compare(1, 3, "PNG"), 0);
}

}  // namespace
}  // namespace corvane

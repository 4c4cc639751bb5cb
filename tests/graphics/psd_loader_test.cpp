/*
 * Tests the PSD loader against files written by ImageMagick and against files that CPsdBuilder
 * builds byte by byte, where each test can set one field to a bad value. LoadPsd wraps the bytes
 * in a memory file and returns the loader's result, where true means refusal. The built cases
 * cover channel placement, unmatting of partly transparent pixels, run-length rows and a table of
 * malformed headers and data. The ImageMagick cases need the convert tool and are skipped without
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/image_tools.h"
#include "base/memory_file.h"
#include "graphics/psd_loader.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing::FirstDifference;
using testing::Quote;
using testing::RunTool;
using testing::ToolPath;

// Writes big-endian, high byte first, as PSD fields are stored. Put32 is two Put16 calls, so
// 0x00010002 becomes bytes 00 01 00 02.
void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// Writes small PSD files field by field, so each test can break one field.
struct CPsdBuilder {
  // The defaults build a 2 by 2, 8-bit, three-channel raw document that the loader accepts, as the
  // last checks of RefusesMalformedDocuments confirm, so a test changes only the field it is
  // about.
  unsigned version = 1, channels = 3, depth = 8, mode = 3, compression = 0;
  uint32_t width = 2, height = 2;
  std::vector<std::string> planes;  // one per channel, width x height bytes
  // Its length is written in front of it, so the loader must skip the section by that length.
  std::string resources = "abc";    // skipped content
  // RLE only: the encoded rows (channel-major) and their counts; filled
  // from the planes as literal runs unless a test sets them.
  std::vector<std::string> rleRows;

  // Field order: signature, version, six zero bytes, channels, height, width, depth, mode, then
  // the three length-prefixed sections and the compression word. With the default three resource
  // bytes this comes to 43 bytes.
  std::string Header() const {
    std::string out = "8BPS";
    Put16(out, version);
    out.append(6, '\0');
    Put16(out, channels);
    Put32(out, height);
    Put32(out, width);
    Put16(out, depth);
    Put16(out, mode);
    Put32(out, 0);  // colour-mode data
    Put32(out, static_cast<uint32_t>(resources.size()));
    out += resources;
    Put32(out, 0);  // layers and masks
    Put16(out, compression);
    return out;
  }
  std::string Build() {
    std::string out = Header();
    if (compression == 0) {
      for (const auto& plane : planes) out += plane;
      return out;
    }
    // Each row is split into literal runs of at most 128 bytes, and each run's count byte is its
    // length minus one. A row 130 wide gets counts 127 and 1.
    if (rleRows.empty()) {
      for (const auto& plane : planes)
        for (uint32_t y = 0; y < height; ++y) {
          std::string row;
          for (uint32_t x = 0; x < width; x += 128) {
            uint32_t n = std::min<uint32_t>(128, width - x);
            row.push_back(static_cast<char>(n - 1));
            row += plane.substr(y * width + x, n);
          }
          rleRows.push_back(row);
        }
    }
    // The 16-bit byte counts of all rows, channel by channel, come first, and the row data follows
    // in the same order.
    for (const auto& row : rleRows) Put16(out, static_cast<unsigned>(row.size()));
    for (const auto& row : rleRows) out += row;
    return out;
  }
};

// Returns the loader's result, where true means the document was refused.
bool LoadPsd(ISurface& surface, const std::string& bytes) {
  CPsdLoader loader;
  CMemoryFile file(std::make_shared<const std::string>(bytes), "image.psd");
  return loader.Load(surface, file);
}

TEST(PsdLoaderTest, DecodesRawAndRleLikeImageMagick) {
  CORVANE_REQUIRE_TOOL("convert");
  testing::CTempFolder folder;
  for (const char* compression : {"None", "RLE"}) {
    SCOPED_TRACE(compression);
    std::string path = folder / (std::string(compression) + ".psd");
    // rose: is ImageMagick's built-in sample image, written here once raw and once with run-length
    // compression.
    ASSERT_TRUE(RunTool(ToolPath("convert") + " rose: -compress " + compression + " " + Quote(path)));
    CSurface surface;
    ASSERT_FALSE(LoadPsd(surface, testing::Slurp(path)));
    EXPECT_EQ(surface.GetFormat(), kPixelFormatRgb);
    // ImageMagick lists the merged image first, then any layers.
    std::string expected = testing::ConvertRgba(path + "[0]", false);
    std::string actual = testing::SurfaceRgba(surface);
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(FirstDifference(actual, expected), -1);
    // Three-channel input loads as opaque, so the alpha byte of each row's first pixel must be
    // 255.
    for (int32_t y = 0; y < surface.GetHeight(); ++y) ASSERT_EQ(surface.GetLine(y)[3], 0xFF);
  }
}

TEST(PsdLoaderTest, RefusesCmykAnd16BitDocuments) {
  CORVANE_REQUIRE_TOOL("convert");
  testing::CTempFolder folder;
  for (const char* options : {"-colorspace cmyk", "-depth 16"}) {
    std::string path = folder / "refused.psd";
    ASSERT_TRUE(RunTool(ToolPath("convert") + " rose: " + options + " " + Quote(path)));
    CSurface surface;
    // The expected result is true: the loader must refuse both documents.
    EXPECT_TRUE(LoadPsd(surface, testing::Slurp(path))) << options;
  }
}

// Channel c lands in byte 2 - c (blue, green, red order), alpha in byte 3;
// the same pixels come out of raw and run-length data.
TEST(PsdLoaderTest, ChannelsLandInBlueGreenRedAlphaOrder) {
  for (unsigned compression : {0u, 1u}) {
    CPsdBuilder psd;
    psd.compression = compression;
    psd.channels = 4;
    psd.width = 130;  // two literal runs per row
    psd.height = 2;
    for (int c = 0; c < 4; ++c) {
      std::string plane;
      // Colour channel c counts up from 10 * c, so pixels and channels differ, and the fourth
      // channel is fully opaque. The char cast keeps only the low byte, so index 259 in channel 0
      // stores 3.
      for (uint32_t i = 0; i < psd.width * psd.height; ++i) plane.push_back(static_cast<char>(c == 3 ? 255 : 10 * c + i));
      psd.planes.push_back(plane);
    }
    CSurface surface;
    ASSERT_FALSE(LoadPsd(surface, psd.Build())) << compression;
    EXPECT_EQ(surface.GetFormat(), kPixelFormatArgb);
    // Pixel (0,0) takes 0, 10 and 20 from channels 0 to 2, which land in red, green and blue,
    // giving 0xFF000A14.
    EXPECT_EQ(surface.GetPixel(CPoint(0, 0)), 0xFF00'0A14);
    // Pixel (129,1) is index 1 * 130 + 129 = 259, so the channels hold 259, 269 and 279, reduced
    // to 3, 13 and 23.
    EXPECT_EQ(surface.GetPixel(CPoint(129, 1)), static_cast<int64_t>(0xFF000000u | (259 & 0xFF) << 16 | (269 & 0xFF) << 8 | (279 & 0xFF)));
  }
}

TEST(PsdLoaderTest, UnmattesHalfTransparentPixelsFromWhite) {
  CPsdBuilder psd;
  psd.channels = 4;
  psd.width = 4;
  psd.height = 1;
  // Pixels: colour 128 at alpha 128; alpha 0; alpha 255; colour 0 at alpha 1.
  psd.planes = {std::string("\x80\x80\x80\x00", 4), std::string("\x80\x10\x20\x00", 4),
                std::string("\x80\x10\x20\x00", 4), std::string("\x80\x00\xFF\x01", 4)};
  CSurface surface;
  ASSERT_FALSE(LoadPsd(surface, psd.Build()));
  EXPECT_EQ(surface.GetPixel(CPoint(0, 0)), 0x80010101) << "((128-255)*256)/128+255 = 1";
  EXPECT_EQ(surface.GetPixel(CPoint(1, 0)), 0x00801010) << "alpha 0 keeps its colour";
  EXPECT_EQ(surface.GetPixel(CPoint(2, 0)), 0xFF802020) << "alpha 255 keeps its colour";
  // Colour 0 at alpha 1 gives ((0-255)*256)/1+255 = -65025, which is clamped to 0.
  EXPECT_EQ(surface.GetPixel(CPoint(3, 0)), 0x01000000) << "clamped at 0";
}

TEST(PsdLoaderTest, AllZeroAlphaLoadsOpaque) {
  CPsdBuilder psd;
  psd.channels = 4;
  // A fully transparent alpha plane is treated as absent. The colours load unchanged with alpha
  // 255, while the format stays ARGB.
  psd.planes = {std::string(4, '\x10'), std::string(4, '\x20'), std::string(4, '\x30'), std::string(4, '\0')};
  CSurface surface;
  ASSERT_FALSE(LoadPsd(surface, psd.Build()));
  EXPECT_EQ(surface.GetFormat(), kPixelFormatArgb);
  EXPECT_EQ(surface.GetPixel(CPoint(1, 1)), 0xFF102030);
}

TEST(PsdLoaderTest, RunLengthRowsFollowTheHeaderRule) {
  CPsdBuilder psd;
  psd.compression = 1;
  psd.width = 129;
  // Width 129 needs the longest repeat run, count byte 0x80, to fill a row with a single run.
  psd.height = 1;
  // 0x80 repeats 129 times; 0xFE repeats 3 times then a literal fills the rest.
  psd.rleRows = {std::string("\x80\x07", 2), std::string("\xFE\x01\x7D", 3) + std::string(126, '\x02'),
                 std::string("\x80\x09", 2)};
  CSurface surface;
  ASSERT_FALSE(LoadPsd(surface, psd.Build()));
  // Channel 0 is 7 everywhere and channel 2 is 9. Only channel 1 changes: it is 1 in the first
  // three pixels and 2 from pixel 3 on.
  EXPECT_EQ(surface.GetPixel(CPoint(0, 0)), 0xFF070109);
  EXPECT_EQ(surface.GetPixel(CPoint(2, 0)), 0xFF070109);
  EXPECT_EQ(surface.GetPixel(CPoint(3, 0)), 0xFF070209);
  EXPECT_EQ(surface.GetPixel(CPoint(128, 0)), 0xFF070209);
}

TEST(PsdLoaderTest, RefusesMalformedDocuments) {
  // A valid raw document with every plane byte 0x11, used as the base for the broken cases.
  auto raw = [] {
    CPsdBuilder psd;
    psd.planes.assign(3, std::string(4, '\x11'));
    return psd;
  };
  // Two pixels by one row, with the given run-length rows, one per channel.
  auto rle = [](std::vector<std::string> rows) {
    CPsdBuilder psd;
    psd.compression = 1;
    psd.width = 2;
    psd.height = 1;
    psd.rleRows = std::move(rows);
    return psd;
  };
  struct {
    const char* what;
    CPsdBuilder psd;
    size_t cut = 0;  // bytes removed from the end
  } cases[] = {
      {"version 2", [&] { auto p = raw(); p.version = 2; return p; }()},
      {"two channels", [&] { auto p = raw(); p.channels = 2; return p; }()},
      {"five channels", [&] { auto p = raw(); p.channels = 5; return p; }()},
      {"16-bit", [&] { auto p = raw(); p.depth = 16; return p; }()},
      {"CMYK mode", [&] { auto p = raw(); p.mode = 4; return p; }()},
      {"zero width", [&] { auto p = raw(); p.width = 0; return p; }()},
      {"wider than the limit", [&] { auto p = raw(); p.width = 16385; p.height = 1; return p; }()},
      {"compression 2", [&] { auto p = raw(); p.compression = 2; return p; }()},
      {"raw data short by a byte", raw(), 1},
      {"resource section past the end", raw(), 20},
      {"run past the row", rle({"\xFD\x01", "\x01\x01\x01", "\x01\x01\x01"})},
      {"literal past the row", rle({"\x02\x01\x01\x01", "\x01\x01\x01", "\x01\x01\x01"})},
      {"row shorter than the width", rle({"\x00\x01", "\x01\x01\x01", "\x01\x01\x01"})},
      {"run missing its byte", rle({"\xFF", "\x01\x01\x01", "\x01\x01\x01"})},
      {"rows past the end of the file", rle({"\x01\x01\x01", "\x01\x01\x01", "\x01\x01\x01"}), 2},
      {"row table cut short", rle({"\x01\x01\x01", "\x01\x01\x01", "\x01\x01\x01"}), 12},
  };
  // In the run-length cases, a count byte n from 0 to 127 starts n + 1 literal bytes and a
  // negative n repeats the next byte 1 - n times. Each bad first row therefore overruns or
  // underfills the two-pixel width, or ends before its data.
  for (auto& c : cases) {
    // The cut sizes follow from the 43-byte header. Raw data adds 12 bytes for 55 in all, so
    // removing 20 stops one byte into the resources at offset 34. Run-length data adds a 6-byte
    // row table and 9 row bytes for 58 in all, so removing 12 stops inside the table.
    std::string bytes = c.psd.Build();
    // std::min keeps the cut from underflowing when the build is shorter than the cut.
    bytes.resize(bytes.size() - std::min(c.cut, bytes.size()));
    CSurface surface;
    EXPECT_TRUE(LoadPsd(surface, bytes)) << c.what;
  }
  CSurface surface;
  // The unbroken builders load, so each refusal above comes from its single change.
  EXPECT_FALSE(LoadPsd(surface, raw().Build()));
  EXPECT_FALSE(LoadPsd(surface, rle({"\x01\x01\x01", "\x01\x01\x01", "\x01\x01\x01"}).Build()));
}

}  // namespace
}  // namespace corvane

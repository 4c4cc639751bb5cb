/*
 * Tests CPng's loader. Files are made by ImageMagick and compared byte for byte with ImageMagick's
 * own RGBA decoding. Text chunks must follow the last loaded image, damaged or foreign files must
 * be refused, and headers above the side limit must be rejected before any allocation. Fixtures
 * are written with convert into a temporary folder and read through CMemoryFile. SurfaceRgba turns
 * the surface into RGBA in ImageMagick's order, and for 16-bit files ConvertRgba keeps each
 * sample's high byte. Load and Save return false on success.
 */
#include <gtest/gtest.h>

#include <memory>
#include <zlib.h>

#include "graphics/image_tools.h"
#include "base/memory_file.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing::ConvertRgba;
using testing::FirstDifference;
using testing::Quote;
using testing::RunTool;
using testing::SurfaceRgba;
using testing::ToolPath;

bool LoadPng(CPng& png, ISurface& surface, const std::string& bytes) {
  CMemoryFile file(std::make_shared<const std::string>(bytes), "image.png");
  return png.Load(surface, file);
}

// source is placed before the output path on the convert line, and output comes right before that
// path. format is the value GetFormat must report, and sixteenBit selects the 16-bit path of
// ConvertRgba.
struct CPngCase {
  const char* name;
  const char* source;  // ImageMagick input and options
  const char* output;  // coder prefix and defines
  int format;
  bool sixteenBit;
};

// Every colour type and bit depth, compared byte for byte with ImageMagick's
// own decoding of the same file.
TEST(PngLoaderTest, DecodesLikeImageMagick) {
  CORVANE_REQUIRE_TOOL("convert");
  const CPngCase cases[] = {
      {"grey1", "rose: -colorspace gray", "-define png:bit-depth=1 -define png:color-type=0", 0, false},
      {"grey2", "rose: -colorspace gray", "-define png:bit-depth=2 -define png:color-type=0", 0, false},
      {"grey4", "rose: -colorspace gray", "-define png:bit-depth=4 -define png:color-type=0", 0, false},
      {"grey8", "rose: -colorspace gray", "-define png:bit-depth=8 -define png:color-type=0", 0, false},
      {"grey16", "-size 71x45 gradient:black-white", "-define png:bit-depth=16 -define png:color-type=0", 0, true},
      {"rgb8", "rose:", "-define png:bit-depth=8 -define png:color-type=2", 1, false},
      {"rgb16", "-size 71x45 gradient:red-blue", "-define png:bit-depth=16 -define png:color-type=2", 1, true},
      {"palette", "rose:", "-define png:color-type=3 PNG8:", 1, false},
      {"palette_trns", "rose: -fuzz 20% -transparent #e0b0b0", "PNG8:", 2, false},
      {"grey_alpha", "rose: -colorspace gray ( rose: -channel R -separate ) -compose copy_opacity -composite",
       "-define png:color-type=4", 2, false},
      {"rgba8", "rose: ( rose: -channel G -separate ) -alpha off -compose copy_opacity -composite",
       "-define png:color-type=6", 2, false},
      {"rgba16", "-size 71x45 gradient:#ff000080-#0000ffff", "-define png:bit-depth=16 -define png:color-type=6", 2,
       true},
      {"adam7_rgb", "rose: -interlace PNG", "-define png:color-type=2", 1, false},
      {"adam7_palette_trns", "rose: -fuzz 20% -transparent #e0b0b0 -interlace PNG", "PNG8:", 2, false},
  };
  testing::CTempFolder folder;
  CPng png;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder / (std::string(c.name) + ".png");
    std::string output = c.output;
    // A PNG8: coder prefix must be joined to the path with no space, so that path is not quoted.
    std::string target = output.ends_with("PNG8:") ? output + path : output + " " + Quote(path);
    std::string source = c.source;
    // Parentheses reach ImageMagick unescaped by the shell.
    for (size_t i = 0; (i = source.find_first_of("()#", i)) != std::string::npos; i += 2) source.insert(i, "\\");
    ASSERT_TRUE(RunTool(ToolPath("convert") + " " + source + " " + target));
    CSurface surface;
    ASSERT_FALSE(LoadPng(png, surface, testing::Slurp(path)));
    EXPECT_EQ(surface.GetFormat(), c.format);
    std::string expected = ConvertRgba(path, c.sixteenBit);
    std::string actual = SurfaceRgba(surface);
    // Sizes are compared first because FirstDifference returns 0 for unequal lengths.
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(FirstDifference(actual, expected), -1);
  }
}

TEST(PngLoaderTest, KeepsTheTextChunksOfTheLastImage) {
  CORVANE_REQUIRE_TOOL("convert");
  testing::CTempFolder folder;
  std::string path = folder / "text.png";
  ASSERT_TRUE(RunTool(ToolPath("convert") + " rose: -set Title Roses -set Author Corvane " + Quote(path)));
  CPng png;
  CSurface surface;
  ASSERT_FALSE(LoadPng(png, surface, testing::Slurp(path)));
  // The -set properties reach the file as text chunks and are looked up by keyword.
  EXPECT_EQ(png.GetTextChunks().at("Title"), "Roses");
  EXPECT_EQ(png.GetTextChunks().at("Author"), "Corvane");

  ASSERT_TRUE(RunTool(ToolPath("convert") + " rose: " + Quote(folder / "plain.png")));
  ASSERT_FALSE(LoadPng(png, surface, testing::Slurp(folder / "plain.png")));
  // Loading a file without text through the same CPng leaves no Title, so the previous image's
  // chunks are not kept.
  EXPECT_EQ(png.GetTextChunks().count("Title"), 0u);
}

// A tiny valid PNG to damage: 3x2 RGB made with `convert -size 3x2 xc:red`.
std::string SmallPng(const testing::CTempFolder& folder) {
  std::string path = folder / "small.png";
  // color-type=2 forces an RGB file without palette or alpha.
  if (!RunTool(ToolPath("convert") + " -size 3x2 xc:red -define png:color-type=2 " + Quote(path))) return "";
  return testing::Slurp(path);
}

TEST(PngLoaderTest, RefusesDamagedAndForeignFiles) {
  CORVANE_REQUIRE_TOOL("convert");
  testing::CTempFolder folder;
  std::string good = SmallPng(folder);
  // 33 bytes are the signature (8), the IHDR length and type (8), its 13 data bytes and its CRC;
  // each patch below stays inside them.
  ASSERT_GT(good.size(), 33u);
  std::string badSignature = good;
  badSignature[1] = 'X';
  std::string noHeaderChunk = good;
  // Byte 12 is the first letter of the first chunk's type.
  noHeaderChunk[12] = 'J';
  std::string badCrc = good;
  badCrc[29] ^= 0x55;  // CRC of IHDR
  // Dropping 20 bytes removes the 12-byte IEND chunk and the 8 bytes before it.
  std::string truncated = good.substr(0, good.size() - 20);
  std::string bothRgbAndAlpha = good;
  // IHDR data starts at byte 16, so width, height and bit depth are followed by colour type at
  // byte 25.
  bothRgbAndAlpha[25] = 5;  // colour type 5 does not exist
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"jpeg", "\xFF\xD8\xFF\xE0"},
               {"bad signature", badSignature},
               {"no IHDR", noHeaderChunk},
               {"bad CRC", badCrc},
               {"truncated", truncated},
               {"colour type 5", bothRgbAndAlpha}};
  CPng png;
  for (const auto& c : cases) {
    CSurface surface;
    EXPECT_TRUE(LoadPng(png, surface, c.bytes)) << c.what;
  }
  CSurface surface;
  // After all the failures, the same CPng still loads the good file.
  EXPECT_FALSE(LoadPng(png, surface, good));
}

// Rewrites width and height in IHDR (bytes 16 to 23, big-endian) and its
// CRC, which covers the chunk type and data (bytes 12 to 28).
void PatchHeader(std::string& png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  // The CRC starts from zlib's initial value 0 and spans 17 bytes: 4 of type and 13 of data. It is
  // written big-endian at byte 29.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
}

// A header claiming more than 16384 pixels a side is refused before any row
// buffer exists; 16384 itself loads.
TEST(PngLoaderTest, RefusesImagesAboveTheSideLimit) {
  CPng png;
  CSurface limit;
  ASSERT_FALSE(limit.Init(16384, 1, kPixelFormat8, 0));
  std::string bytes;
  // Save writes a 16384x1 grey surface as PNG bytes, exactly at the limit.
  ASSERT_FALSE(png.Save(limit, bytes, 1));
  CSurface surface;
  ASSERT_FALSE(LoadPng(png, surface, bytes));
  EXPECT_EQ(surface.GetWidth(), 16384);

  // Headers that lie: wider than the limit, and 10000 x 10000 pixels that
  // the file's few bytes could never inflate to (a decompression bomb).
  struct {
    uint32_t width, height;
  } lies[] = {{16385, 1}, {10000, 10000}};
  for (const auto& lie : lies) {
    std::string forged = bytes;
    PatchHeader(forged, lie.width, lie.height);
    CSurface lied;
    // 16385 is one over the side limit, while 10000 is within it on each side.
    EXPECT_TRUE(LoadPng(png, lied, forged)) << lie.width << "x" << lie.height;
    // The width stays 0, so the surface was never given a size.
    EXPECT_EQ(lied.GetWidth(), 0) << "refused before the surface was allocated";
  }
}

}  // namespace
}  // namespace corvane

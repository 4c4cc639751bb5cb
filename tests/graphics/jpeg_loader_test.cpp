/*
 * Checks that CJpg decodes ImageMagick-made JPEGs to the same bytes djpeg gives with its fast
 * integer transform and no fancy upsampling. It also checks that a separate greyscale JPEG becomes
 * the fourth byte as alpha, and that damaged, unsupported or mismatched inputs are refused.
 * Fixtures are written with convert into a temporary folder and reach CJpg as a file through
 * CMemoryFile (Load) or as raw pointer and length pairs (Decode). Surface bytes are then reordered
 * into djpeg's PNM order for comparison. Load and Decode return false on success and true on
 * failure, so success is asserted with ASSERT_FALSE.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/image_tools.h"
#include "graphics/jpg.h"
#include "base/memory_file.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing::FirstDifference;
using testing::Quote;
using testing::RunTool;
using testing::ToolPath;

// A JPEG made by ImageMagick from its built-in rose picture.
std::string MakeJpeg(const testing::CTempFolder& folder, const std::string& name, const std::string& options) {
  // An empty return means convert failed; callers check it with empty(), or through Slurp, which
  // reads nothing from an empty path.
  std::string path = folder / name;
  if (!RunTool(ToolPath("convert") + " rose: " + options + " " + Quote(path))) return "";
  return path;
}

// djpeg's decoding with the engine's settings: fast integer transform, no
// fancy upsampling.
std::string Djpeg(const std::string& path) {
  // djpeg writes a PNM header before the raster, and PnmPixels drops it, leaving one byte per
  // pixel for grey or three (R, G, B) for colour.
  return testing::PnmPixels(testing::Capture(ToolPath("djpeg") + " -dct fast -nosmooth -pnm " + Quote(path)));
}

// The surface's colour bytes in djpeg's order (RGB, or grey).
std::string SurfaceAsPnm(ISurface& surface) {
  // Colour pixels take four bytes with red at offset 2 and blue at 0, so they are emitted as 2, 1,
  // 0 to match djpeg's RGB. The fourth byte is left out here and checked separately.
  std::string out;
  for (int32_t y = 0; y < surface.GetHeight(); ++y) {
    const uint8_t* row = surface.GetLine(y);
    for (int32_t x = 0; x < surface.GetWidth(); ++x) {
      if (surface.GetFormat() == kPixelFormat8) {
        out.push_back(static_cast<char>(row[x]));
      } else {
        out += {static_cast<char>(row[x * 4 + 2]), static_cast<char>(row[x * 4 + 1]), static_cast<char>(row[x * 4])};
      }
    }
  }
  return out;
}

// The bytes go into a shared buffer under the name image.jpg so the loader reads them as a file;
// the result is Load's, true on failure.
bool LoadJpeg(CJpg& jpg, ISurface& surface, const std::string& bytes) {
  CMemoryFile file(std::make_shared<const std::string>(bytes), "image.jpg");
  return jpg.Load(surface, file);
}

TEST(JpegLoaderTest, DecodesLikeDjpegWithFastSettings) {
  CORVANE_REQUIRE_TOOL("convert");
  CORVANE_REQUIRE_TOOL("djpeg");
  // The cases cover 4:2:0 and 4:4:4 sampling, a 71x45 image (the ! forces that exact size) with
  // 2x1 sampling, a progressive scan, and a grey image that must come out as the one-byte format.
  struct {
    const char* name;
    const char* options;
    int format;
  } cases[] = {
      {"colour420.jpg", "-sampling-factor 2x2 -quality 80", kPixelFormatRgb},
      {"colour444.jpg", "-sampling-factor 1x1 -quality 95", kPixelFormatRgb},
      {"colour_odd.jpg", "-resize 71x45! -sampling-factor 2x1 -quality 70", kPixelFormatRgb},
      {"progressive.jpg", "-interlace JPEG -quality 85", kPixelFormatRgb},
      {"grey.jpg", "-colorspace gray -type grayscale -quality 85", kPixelFormat8},
  };
  testing::CTempFolder folder;
  // One CJpg decodes every case in turn.
  CJpg jpg;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = MakeJpeg(folder, c.name, c.options);
    ASSERT_FALSE(path.empty());
    CSurface surface;
    ASSERT_FALSE(LoadJpeg(jpg, surface, testing::Slurp(path)));
    EXPECT_EQ(surface.GetFormat(), c.format);
    std::string expected = Djpeg(path);
    std::string actual = SurfaceAsPnm(surface);
    // Sizes are compared first because FirstDifference returns 0 for unequal lengths, which would
    // otherwise look like a difference at byte 0.
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(FirstDifference(actual, expected), -1);
    if (c.format == kPixelFormatRgb) {
      // The fourth byte is written as 0xFF, never left over.
      for (int32_t y = 0; y < surface.GetHeight(); ++y)
        for (int32_t x = 0; x < surface.GetWidth(); ++x) ASSERT_EQ(surface.GetLine(y)[x * 4 + 3], 0xFF);
    }
  }
}

class JpegAlphaTest : public ::testing::Test {
 protected:
  // GTEST_SKIP here skips the test body too. The alpha fixture is the colour picture's green
  // channel saved as grey, so it has the colour image's size. small_alpha.jpg is forced to 35x23
  // for the size-mismatch case.
  void SetUp() override {
    if (!testing::HaveTool("convert") || !testing::HaveTool("djpeg")) GTEST_SKIP() << "convert and djpeg needed";
    colourPath = MakeJpeg(folder, "colour.jpg", "-quality 90");
    alphaPath = MakeJpeg(folder, "alpha.jpg", "-channel G -separate -type grayscale -quality 90");
    smallAlphaPath = MakeJpeg(folder, "small_alpha.jpg", "-resize 35x23! -colorspace gray -type grayscale");
    colour = testing::Slurp(colourPath);
    alpha = testing::Slurp(alphaPath);
    ASSERT_FALSE(colour.empty() || alpha.empty());
  }
  // Decode takes the colour and alpha JPEGs as pointer and length pairs and returns true on
  // failure.
  bool Decode(ISurface& surface, const std::string& c, const std::string& a) {
    return jpg.Decode(surface, reinterpret_cast<const uint8_t*>(c.data()), c.size(),
                      reinterpret_cast<const uint8_t*>(a.data()), a.size());
  }

  testing::CTempFolder folder;
  std::string colourPath, alphaPath, smallAlphaPath, colour, alpha;
  CJpg jpg;
};

TEST_F(JpegAlphaTest, AlphaPlaneBecomesTheFourthByte) {
  CSurface surface;
  ASSERT_FALSE(Decode(surface, colour, alpha));
  EXPECT_EQ(surface.GetFormat(), kPixelFormatArgb);
  std::string expectedColour = Djpeg(colourPath);
  std::string expectedAlpha = Djpeg(alphaPath);
  // The alpha raster must hold exactly one byte per surface pixel, or the per-pixel alpha
  // comparison below would not line up.
  ASSERT_EQ(expectedAlpha.size(), static_cast<size_t>(surface.GetWidth() * surface.GetHeight()));
  // The colour bytes must still equal djpeg's decoding of the colour file alone, so adding alpha
  // does not change colour.
  EXPECT_EQ(FirstDifference(SurfaceAsPnm(surface), expectedColour), -1);
  std::string actualAlpha;
  for (int32_t y = 0; y < surface.GetHeight(); ++y)
    for (int32_t x = 0; x < surface.GetWidth(); ++x) actualAlpha.push_back(static_cast<char>(surface.GetLine(y)[x * 4 + 3]));
  EXPECT_EQ(FirstDifference(actualAlpha, expectedAlpha), -1);
}

// Every pairing must return true (failure): a smaller alpha, the three-component colour JPEG used
// as alpha, a grey colour image, and bytes that are not a JPEG.
TEST_F(JpegAlphaTest, MismatchedAlphaPlaneFailsInsteadOfOverrunning) {
  std::string grey = testing::Slurp(MakeJpeg(folder, "grey_colour.jpg", "-colorspace gray -type grayscale"));
  struct {
    const char* what;
    std::string colour, alpha;
  } cases[] = {
      {"alpha of another size", colour, testing::Slurp(smallAlphaPath)},
      {"alpha with three components", colour, colour},
      {"grey colour image with alpha", grey, alpha},
      {"alpha that is not a JPEG", colour, "not a jpeg"},
  };
  for (const auto& c : cases) {
    CSurface surface;
    EXPECT_TRUE(Decode(surface, c.colour, c.alpha)) << c.what;
  }
}

TEST(JpegLoaderTest, RefusesDamagedAndUnsupportedFiles) {
  CORVANE_REQUIRE_TOOL("convert");
  testing::CTempFolder folder;
  std::string good = testing::Slurp(MakeJpeg(folder, "good.jpg", "-quality 80"));
  std::string cmyk = testing::Slurp(MakeJpeg(folder, "cmyk.jpg", "-colorspace cmyk"));
  ASSERT_FALSE(good.empty() || cmyk.empty());
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "\xFF"},
      {"png", "\x89PNG\r\n\x1a\n"},
      {"marker only", "\xFF\xD8"},
      {"truncated in the scan", good.substr(0, good.size() / 2)},
      {"CMYK", cmyk},
  };
  CJpg jpg;
  for (const auto& c : cases) {
    CSurface surface;
    EXPECT_TRUE(LoadJpeg(jpg, surface, c.bytes)) << c.what;
  }
  CSurface surface;
  // A null colour pointer with a nonzero length must be reported as a failure.
  EXPECT_TRUE(jpg.Decode(surface, nullptr, 10, nullptr, 0));
  // After all those failures, the same CJpg and surface still load a good file.
  EXPECT_FALSE(LoadJpeg(jpg, surface, good));
}

}  // namespace
}  // namespace corvane

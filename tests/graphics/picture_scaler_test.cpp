/*
 * Tests ScalePicture, which resamples one 32-bit colour surface into another of a given size and
 * returns false on success. Make fills a surface row by row from a generator, and Channel takes
 * the 8-bit channel at a bit shift from GetPixel's value. The cases cover an equal-size copy, a
 * stretch across a red and blue edge, a shrink of a grey ramp, and refusal of empty or one-byte
 * surfaces.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/picture_scaler.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

void Make(CSurface& surface, int32_t width, int32_t height, uint32_t (*pixel)(int32_t, int32_t)) {
  // A failed assertion in this helper returns only from Make, not from the calling test.
  ASSERT_FALSE(surface.Init(width, height, kPixelFormatRgb, 0));
  surface.Lock();
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(surface.GetLine(y));
    for (int32_t x = 0; x < width; ++x) row[x] = pixel(x, y);
  }
  surface.Unlock();
}

uint32_t Channel(int64_t pixel, int shift) { return static_cast<uint32_t>((pixel >> shift) & 0xFF); }

TEST(PictureScalerTest, SameSizeCopiesEveryPixel) {
  CSurface source, target;
  // Each pixel gets a distinct value: (6, 4) gives 180 + 28000 = 28180, with the top byte set.
  Make(source, 7, 5, [](int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(x * 30 + y * 7000); });
  ASSERT_FALSE(target.Init(7, 5, kPixelFormatRgb, 0));
  ASSERT_FALSE(ScalePicture(source, target));
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(target.GetPixel(CPoint(x, y)), source.GetPixel(CPoint(x, y)));
}

TEST(PictureScalerTest, StretchingKeepsFlatAreasAndBlendsAcrossEdges) {
  // Left half red, right half blue, 4 x 2, made 16 x 8.
  CSurface source, target;
  // Red sits at shift 16 and blue at shift 0.
  Make(source, 4, 2, [](int32_t x, int32_t) { return x < 2 ? 0xFFFF0000u : 0xFF0000FFu; });
  ASSERT_FALSE(target.Init(16, 8, kPixelFormatRgb, 0));
  ASSERT_FALSE(ScalePicture(source, target));
  // The corners are far from the edge and must stay pure; masking drops the top byte.
  EXPECT_EQ(target.GetPixel(CPoint(0, 0)) & 0xFFFFFF, 0xFF0000);
  EXPECT_EQ(target.GetPixel(CPoint(15, 7)) & 0xFFFFFF, 0x0000FF);
  // Going right, red only falls and blue only rises, and the middle mixes both.
  uint32_t lastRed = 255, lastBlue = 0;
  for (int32_t x = 0; x < 16; ++x) {
    const int64_t p = target.GetPixel(CPoint(x, 3));
    EXPECT_LE(Channel(p, 16), lastRed) << x;
    EXPECT_GE(Channel(p, 0), lastBlue) << x;
    // Each blend step rounds down, so the two may lose a level or two.
    EXPECT_NEAR(static_cast<int>(Channel(p, 16) + Channel(p, 0)), 255, 2) << x;
    lastRed = Channel(p, 16);
    lastBlue = Channel(p, 0);
  }
  // The middle column must hold more than 60 of each channel, so the edge is blended and not a
  // hard step.
  EXPECT_GT(Channel(target.GetPixel(CPoint(8, 3)), 16), 60u);
  EXPECT_GT(Channel(target.GetPixel(CPoint(8, 3)), 0), 60u);
}

TEST(PictureScalerTest, ShrinkingAGreyRampStaysARamp) {
  CSurface source, target;
  // x / 5 runs from 0 to 255 across 1280 columns, so every grey level appears.
  Make(source, 1280, 4, [](int32_t x, int32_t) {
    const uint32_t v = static_cast<uint32_t>(x / 5);
    return 0xFF000000u | v << 16 | v << 8 | v;
  });
  ASSERT_FALSE(target.Init(800, 2, kPixelFormatRgb, 0));
  ASSERT_FALSE(ScalePicture(source, target));
  for (int32_t x = 0; x < 800; ++x) {
    // A target column centre maps back to source column (x + 0.5) * 1.6 - 0.5. For x = 400 that is
    // 640.3, giving source column 640 and level 128, within one level of tolerance.
    const int expected = static_cast<int>((x + 0.5) * 1280 / 800 - 0.5) / 5;
    EXPECT_NEAR(static_cast<int>(Channel(target.GetPixel(CPoint(x, 1)), 8)), expected, 1) << x;
  }
}

TEST(PictureScalerTest, RefusesPicturesWithoutPixelsOrOfOneByte) {
  CSurface empty, grey, colour;
  ASSERT_FALSE(grey.Init(4, 4, kPixelFormat8, 0));
  ASSERT_FALSE(colour.Init(4, 4, kPixelFormatRgb, 0));
  // A surface never given a size fails as source or target, as does a one-byte grey surface on
  // either side.
  EXPECT_TRUE(ScalePicture(empty, colour));
  EXPECT_TRUE(ScalePicture(colour, empty));
  EXPECT_TRUE(ScalePicture(grey, colour));
  EXPECT_TRUE(ScalePicture(colour, grey));
}

}  // namespace
}  // namespace corvane

/*
 * ComputeScreenFit maps a logical picture into a window client area: it gives one scale, an offset
 * for the picture's corner and up to two bars for the uncovered strips. It returns false when it
 * made a fit and true when it refused the sizes, leaving the fit it was handed as it was.
 * TileSidePicture repeats a picture over a bar surface, and the tests read the bar back pixel by
 * pixel.
 */
#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include "render/software_surface.h"

namespace corvane {
namespace {

// One table row. Client size, logical size and sideCut are inputs, and the rest is the expected
// fit. bar0 and bar1 are only compared when barCount is not zero.
struct CFitCase {
  const char* name;
  int32_t clientWidth, clientHeight, logicalWidth, logicalHeight;
  bool sideCut;
  float scale, offsetX, offsetY;
  int32_t barCount;
  CBarRect bar0, bar1;
};

TEST(ScreenFitTest, ScaleOffsetsAndBars) {
  // Without side cut the scale is the smaller ratio: 1920 x 1080 against 800 x 600 gives min(2.4,
  // 1.8) = 1.8 and a 1440-wide picture, leaving 240 on each side. Side cut takes 2.4, so the
  // picture overhangs by 180 and there are no bars.
  const CFitCase cases[] = {
      {"same size", 800, 600, 800, 600, false, 1.0f, 0, 0, 0, {}, {}},
      {"doubled", 1600, 1200, 800, 600, false, 2.0f, 0, 0, 0, {}, {}},
      {"4:3 in 16:9: bars left and right", 1920, 1080, 800, 600, false, 1.8f, 240, 0, 2, {0, 0, 240, 1080},
       {1680, 0, 240, 1080}},
      {"16:9 in 4:3: bars above and below", 1024, 768, 1280, 720, false, 0.8f, 0, 96, 2, {0, 0, 1024, 96},
       {0, 672, 1024, 96}},
      {"odd offset rounds the bar", 801, 700, 800, 600, false, 801.0f / 800.0f, 0, 49.625f, 2, {0, 0, 801, 50},
       {0, 650, 801, 50}},
      {"side cut fills the width", 1920, 1080, 800, 600, true, 2.4f, 0, -180, 0, {}, {}},
      {"side cut fills the height", 1024, 768, 1280, 720, true, 768.0f / 720.0f, (1024 - 1280 * (768.0f / 720.0f)) / 2,
       0, 0, {}, {}},
  };
  for (const CFitCase& c : cases) {
    SCOPED_TRACE(c.name);
    CScreenFit fit;
    ASSERT_FALSE(ComputeScreenFit(c.clientWidth, c.clientHeight, c.logicalWidth, c.logicalHeight, c.sideCut, fit));
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    EXPECT_NEAR(fit.offsetX, c.offsetX, 1e-3);
    EXPECT_NEAR(fit.offsetY, c.offsetY, 1e-3);
    ASSERT_EQ(fit.barCount, c.barCount);
    if (c.barCount) {
      EXPECT_EQ(fit.bars[0], c.bar0);
      EXPECT_EQ(fit.bars[1], c.bar1);
    }
  }
}

TEST(ScreenFitTest, ZeroSizesKeepThePreviousFit) {
  CScreenFit fit;
  ASSERT_FALSE(ComputeScreenFit(1920, 1080, 800, 600, false, fit));
  // In each row one of the sizes is zero or negative.
  const int32_t sizes[][4] = {{0, 0, 800, 600}, {1920, 0, 800, 600}, {0, 1080, 800, 600},
                              {1920, 1080, 0, 600}, {1920, 1080, 800, 0}, {-5, 1080, 800, 600}};
  for (const auto& s : sizes) {
    // True is the refusal, and the 1.8 scale and two bars from the first call must survive every
    // row.
    EXPECT_TRUE(ComputeScreenFit(s[0], s[1], s[2], s[3], false, fit));
    EXPECT_FLOAT_EQ(fit.scale, 1.8f);
    EXPECT_EQ(fit.barCount, 2);
  }
}

uint32_t PixelAt(ISurface& surface, int32_t x, int32_t y) {
  return static_cast<uint32_t>(surface.GetPixel(CPoint(x, y)));
}

TEST(ScreenFitTest, SidePictureTilesRowsAndColumns) {
  CSurface picture;
  ASSERT_FALSE(picture.Init(3, 2, kPixelFormatArgb, 0));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      reinterpret_cast<uint32_t*>(picture.GetLine(y))[x] = 0xFF000000u | static_cast<uint32_t>(y * 16 + x);
  CSurface bar;
  ASSERT_FALSE(bar.Init(7, 5, kPixelFormatArgb, 0));
  // Tiling starts at the bar's origin, so bar pixel (x, y) copies picture pixel (x % 3, y % 2):
  // (5, 3) reads picture (2, 1), which is 0xFF000012.
  TileSidePicture(picture, bar);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x)
      EXPECT_EQ(PixelAt(bar, x, y), 0xFF000000u | static_cast<uint32_t>((y % 2) * 16 + x % 3)) << x << "," << y;
}

TEST(ScreenFitTest, EmptyOrEightBitPictureLeavesTheBarBlack) {
  CSurface bar;
  ASSERT_FALSE(bar.Init(4, 4, kPixelFormatArgb, 0));
  CSurface empty;
  // A picture that was never initialised and an 8-bit picture must both leave every bar pixel
  // reading 0.
  TileSidePicture(empty, bar);
  CSurface grey;
  ASSERT_FALSE(grey.Init(2, 2, kPixelFormat8, 0));
  grey.Fill(0x80);
  TileSidePicture(grey, bar);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(bar, x, y), 0u);
}

}  // namespace
}  // namespace corvane

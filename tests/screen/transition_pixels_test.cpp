// Rule masks, rule tiling, the screenshot scaler and screenshot names.
#include <gtest/gtest.h>

#include "base/charset.h"
#include "screen/transition_rule_mask.h"
#include "screen/transition_screenshot_name.h"
#include "screen/transition_screenshot_scaler.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

TEST(TransitionRuleMask, TableFollowsTheRampAndTheHardEdge) {
  struct Case {
    int32_t threshold, vague, rule, expected;
  };
  const Case cases[] = {
      {100, 64, 36, 255},   // r <= lo
      {100, 64, 37, 254},   // floor(127 * 2)
      {100, 64, 100, 128},  // the middle of the ramp
      {100, 64, 163, 2},
      {100, 64, 164, 0},    // r >= hi
      {100, 0, 100, 255},   // vague 0: a hard edge, no division
      {100, 0, 101, 0},
      {-32, 32, 0, 0},      // the start of a wipe shows nothing
      {287, 32, 255, 255},  // its end shows everything
      {100, 1, 100, 128},
      {100, -5, 100, 255},  // a negative edge is a hard one too
      {100, -5, 106, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threshold << "/" << c.vague << "/" << c.rule);
    EXPECT_EQ(RuleMaskTable(c.threshold, c.vague)[static_cast<size_t>(c.rule)], c.expected);
  }
}

TEST(TransitionRuleMask, RampIsTwiceVagueLevelsWide) {
  auto table = RuleMaskTable(128, 64);
  int ramp = 0;
  for (int r = 0; r < 256; ++r)
    if (table[static_cast<size_t>(r)] != 0 && table[static_cast<size_t>(r)] != 255) ++ramp;
  EXPECT_EQ(ramp, 127);  // the open interval (lo, hi) holds 2 x vague - 1 levels, all partial
  for (int r = 1; r < 256; ++r) EXPECT_LE(table[static_cast<size_t>(r)], table[static_cast<size_t>(r - 1)]);
}

TEST(TransitionRuleMask, TilesAndWritesBothMaskFormats) {
  CSurface source;
  ASSERT_FALSE(source.Init(3, 2, kPixelFormat8, 0));
  const uint8_t levels[2][3] = {{0, 90, 200}, {40, 255, 10}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.GetLine(y)[x] = levels[y][x];
  CSurface rule;
  ASSERT_FALSE(rule.Init(7, 5, kPixelFormat8, 0));
  ASSERT_FALSE(TileRule(source, rule));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(rule.GetLine(y)[x], levels[y % 2][x % 3]) << x << "," << y;

  CSurface grey, argb;
  ASSERT_FALSE(grey.Init(7, 5, kPixelFormat8, 0));
  ASSERT_FALSE(argb.Init(7, 5, kPixelFormatArgb, 0));
  argb.Fill(0x00123456);
  ASSERT_FALSE(ComputeRuleMask(rule, grey, 90, 0));
  ASSERT_FALSE(ComputeRuleMask(rule, argb, 90, 0));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const uint32_t expected = levels[y % 2][x % 3] <= 90 ? 255u : 0u;
      EXPECT_EQ(grey.GetPixel(CPoint(x, y)), expected);
      // Only the alpha byte is the mask's.
      EXPECT_EQ(argb.GetPixel(CPoint(x, y)), static_cast<int64_t>((expected << 24) | 0x123456u));
    }

  CSurface colour, small;
  ASSERT_FALSE(colour.Init(3, 2, kPixelFormatRgb, 0));
  ASSERT_FALSE(small.Init(6, 5, kPixelFormat8, 0));
  EXPECT_TRUE(TileRule(colour, rule));
  EXPECT_TRUE(ComputeRuleMask(rule, small, 90, 0));
}

TEST(TransitionScreenshotScaler, KeepsFlatColourAndHalvesLargeReductions) {
  CSurface source;
  ASSERT_FALSE(source.Init(64, 48, kPixelFormatRgb, 0));
  source.Fill(0xFF336699);
  for (const auto& [w, h] : {std::pair{16, 12}, std::pair{64, 48}, std::pair{100, 7}, std::pair{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    CSurface out;
    ASSERT_FALSE(out.Init(w, h, kPixelFormatRgb, 0));
    ASSERT_FALSE(ScaleScreenshot(source, CRect(0, 0, 64, 48, true), out, w, h));
    EXPECT_EQ(out.GetPixel(CPoint(0, 0)), 0xFF336699);
    EXPECT_EQ(out.GetPixel(CPoint(w - 1, h - 1)), 0xFF336699);
  }
}

TEST(TransitionScreenshotScaler, CropsToTheRectangleAndAveragesWhenShrinking) {
  // Left half black, right half white; a margin of red columns at each side.
  CSurface source;
  ASSERT_FALSE(source.Init(12, 4, kPixelFormatRgb, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 12; ++x) {
      uint32_t colour = x < 2 || x >= 10 ? 0xFFFF0000u : x < 6 ? 0xFF000000u : 0xFFFFFFFFu;
      reinterpret_cast<uint32_t*>(source.GetLine(y))[x] = colour;
    }
  CSurface same;
  ASSERT_FALSE(same.Init(8, 4, kPixelFormatRgb, 0));
  ASSERT_FALSE(ScaleScreenshot(source, CRect(2, 0, 8, 4, true), same, 8, 4));
  EXPECT_EQ(same.GetPixel(CPoint(0, 0)), 0xFF000000);  // no red from the margin
  EXPECT_EQ(same.GetPixel(CPoint(7, 3)), 0xFFFFFFFF);
  CSurface one;
  ASSERT_FALSE(one.Init(1, 1, kPixelFormatRgb, 0));
  ASSERT_FALSE(ScaleScreenshot(source, CRect(2, 0, 8, 4, true), one, 1, 1));
  // Black or white or between, never the red of the margins.
  const int64_t pixel = one.GetPixel(CPoint(0, 0));
  EXPECT_EQ((pixel >> 16) & 0xFF, pixel & 0xFF);
  EXPECT_EQ((pixel >> 8) & 0xFF, pixel & 0xFF);
}

TEST(TransitionScreenshotScaler, RefusesBadRectanglesAndSizes) {
  CSurface source, out, grey;
  ASSERT_FALSE(source.Init(8, 8, kPixelFormatRgb, 0));
  ASSERT_FALSE(out.Init(4, 4, kPixelFormatRgb, 0));
  ASSERT_FALSE(grey.Init(4, 4, kPixelFormat8, 0));
  EXPECT_TRUE(ScaleScreenshot(source, CRect(4, 4, 8, 8, true), out, 4, 4));
  EXPECT_TRUE(ScaleScreenshot(source, CRect(-1, 0, 8, 8, true), out, 4, 4));
  EXPECT_TRUE(ScaleScreenshot(source, CRect(0, 0, 0, 8, true), out, 4, 4));
  EXPECT_TRUE(ScaleScreenshot(source, CRect(0, 0, 8, 8, true), out, 5, 4));
  EXPECT_TRUE(ScaleScreenshot(source, CRect(0, 0, 8, 8, true), out, 0, 4));
  EXPECT_TRUE(ScaleScreenshot(source, CRect(0, 0, 8, 8, true), grey, 4, 4));
}

TEST(TransitionScreenshotName, AcceptsPlainRelativeNamesOnly) {
  struct Case {
    const char* name;
    bool refused;
    const char* out;
  };
  const Case cases[] = {
      {"thumb", false, "thumb.png"},
      {"thumb.png", false, "thumb.png"},
      {"shots/one", false, "shots/one.png"},
      {"a.b/c", false, "a.b/c.png"},
      {"./x.bmp", false, "./x.bmp"},
      {"", true, ""},
      {"/etc/x", true, ""},
      {"\\x", true, ""},
      {"..", true, ""},
      {"../x", true, ""},
      {"a/../x", true, ""},
      {"a\\..\\x", true, ""},
      {"a/..", true, ""},
      {"c:x", true, ""},
      {"dir/", true, ""},
      {"..x", false, "..x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(ScreenshotFileName(c.name, kCharsetUtf8, out), c.refused);
    if (!c.refused) {
      EXPECT_EQ(out, c.out);
    }
  }
  // A Shift_JIS trail byte 0x5C is part of the character, not a separator:
  // "\x95\x5C.." is one character and two dots, not a ".." component.
  std::string out;
  EXPECT_FALSE(ScreenshotFileName(std::string("\x95\x5C..", 4), kCharsetShiftJis, out));
  EXPECT_TRUE(ScreenshotFileName(std::string("a\0b", 3), kCharsetUtf8, out));
  // A lead byte as the last byte stays inside the name.
  EXPECT_FALSE(ScreenshotFileName(std::string("ab\x81", 3), kCharsetShiftJis, out));
  EXPECT_TRUE(IsScreenshotSide(1));
  EXPECT_TRUE(IsScreenshotSide(16384));
  EXPECT_FALSE(IsScreenshotSide(0));
  EXPECT_FALSE(IsScreenshotSide(16385));
}

}  // namespace
}  // namespace corvane

/*
 * Tests CSurface, the software surface: byte sizes per pixel format, the limits Init enforces,
 * pixel reads, fills and clears, and the byte-size helper. Init and SurfaceByteSize return false
 * on success. GetPixel returns -1 where there is no pixel, and opaque surfaces report alpha 255
 * even when their alpha bytes are zero.
 */
#include <gtest/gtest.h>

#include "render/software_surface.h"
#include "graphics/surface_factory.h"

namespace corvane {
namespace {

TEST(SurfaceTest, SizesFollowTheFormat) {
  struct {
    int format;
    int bytesPerPixel;
    size_t pitch;
    size_t byteSize;
  } cases[] = {{kPixelFormat8, 1, 10, 40}, {kPixelFormatRgb, 4, 40, 160}, {kPixelFormatArgb, 4, 40, 160}};
  for (const auto& c : cases) {
    CSurface surface;
    ASSERT_FALSE(surface.Init(10, 4, c.format, 0)) << c.format;
    EXPECT_EQ(surface.GetBytesPerPixel(), c.bytesPerPixel);
    EXPECT_EQ(surface.GetPitch(), c.pitch);
    EXPECT_EQ(surface.GetByteSize(), c.byteSize);
    EXPECT_EQ(surface.GetLine(1) - surface.GetLine(0), static_cast<ptrdiff_t>(c.pitch));
  }
}

TEST(SurfaceTest, InitRefusesBadFormatsAndSizesWithoutAllocating) {
  struct {
    int32_t width, height;
    int format;
  } cases[] = {{10, 4, 3}, {10, 4, -1}, {0, 4, 2}, {4, 0, 2}, {-5, 4, 1}, {16385, 1, 0}, {1, 16385, 0}};
  for (const auto& c : cases) {
    CSurface surface;
    EXPECT_TRUE(surface.Init(c.width, c.height, c.format, 0)) << c.width << "x" << c.height << " f" << c.format;
    EXPECT_EQ(surface.GetLine(0), nullptr);
    EXPECT_EQ(surface.GetByteSize(), 0u);
  }
  CSurface largest;
  // 16384 is the largest side Init accepts.
  EXPECT_FALSE(largest.Init(16384, 1, kPixelFormat8, 0));
}

TEST(SurfaceTest, FailedReInitLeavesTheOldPixels) {
  CSurface surface;
  ASSERT_FALSE(surface.Init(2, 2, kPixelFormatArgb, 0));
  surface.Fill(0x12345678);
  // An invalid format on a surface that already has pixels fails and keeps those pixels.
  EXPECT_TRUE(surface.Init(2, 2, 7, 0));
  EXPECT_EQ(surface.GetPixel(CPoint(1, 1)), 0x12345678);
}

TEST(SurfaceTest, EmptySurfaceHasNoPixels) {
  CSurface surface;
  EXPECT_EQ(surface.GetLine(0), nullptr);
  // -1 means there is no pixel, and Fill and Clear must do nothing on a surface without memory.
  EXPECT_EQ(surface.GetPixel(CPoint(0, 0)), -1);
  surface.Fill(1);
  surface.Clear();  // must not touch memory it does not have
}

TEST(SurfaceTest, FillStoresTheLittleEndianWord) {
  CSurface surface;
  ASSERT_FALSE(surface.Init(3, 2, kPixelFormatArgb, 0));
  surface.Fill(0xFF0000FF);  // opaque pure blue
  // Offset 8 is pixel 2 of row 1 at four bytes per pixel. The word is stored low byte first, so
  // the bytes read FF 00 00 FF.
  const uint8_t* p = surface.GetLine(1) + 8;
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 255);
  EXPECT_EQ(surface.GetPixel(CPoint(2, 1)), 0xFF0000FF);

  CSurface grey;
  ASSERT_FALSE(grey.Init(3, 2, kPixelFormat8, 0));
  grey.Fill(0x1234);
  // An 8-bit surface keeps only the low byte of the fill value.
  EXPECT_EQ(grey.GetPixel(CPoint(2, 1)), 0x34);
}

// Opaque surfaces read alpha 255 whatever their memory holds, so later hit
// tests and texture uploads never see a stray alpha byte.
TEST(SurfaceTest, OpaquePixelsReadAlpha255) {
  CSurface surface;
  ASSERT_FALSE(surface.Init(2, 2, kPixelFormatRgb, 0));
  EXPECT_EQ(surface.GetLine(0)[3], 255) << "a new opaque surface is opaque black in memory";
  EXPECT_EQ(surface.GetPixel(CPoint(0, 0)), 0xFF000000);
  surface.Fill(0x00FFFFFF);
  EXPECT_EQ(surface.GetLine(1)[7], 255);
  EXPECT_EQ(surface.GetPixel(CPoint(1, 1)), 0xFFFFFFFF) << "opaque white is not the -1 of 'no memory'";

  // Clear zeroes every byte, alpha included, yet GetPixel still reports alpha 255.
  surface.Clear();
  for (int32_t y = 0; y < 2; ++y)
    for (size_t i = 0; i < surface.GetPitch(); ++i) EXPECT_EQ(surface.GetLine(y)[i], 0);
  EXPECT_EQ(surface.GetPixel(CPoint(1, 0)), 0xFF000000);
}

TEST(SurfaceTest, NewPixelsAreZeroAndOutsidePointsReadMinusOne) {
  CSurface surface;
  ASSERT_FALSE(surface.Init(4, 3, kPixelFormatArgb, 0));
  EXPECT_EQ(surface.GetPixel(CPoint(3, 2)), 0);
  // Points one past the right or bottom edge, or at a negative coordinate, lie outside and read
  // -1.
  EXPECT_EQ(surface.GetPixel(CPoint(4, 0)), -1);
  EXPECT_EQ(surface.GetPixel(CPoint(0, 3)), -1);
  EXPECT_EQ(surface.GetPixel(CPoint(-1, 0)), -1);
  EXPECT_EQ(surface.GetLine(3), nullptr);
}

TEST(SurfaceTest, FlagsKeepTheRenderTargetBitOnly) {
  CSurface surface;
  ASSERT_FALSE(surface.Init(2, 2, kPixelFormatRgb, kSurfaceRenderTarget | kSurfaceOverwrite));
  // The overwrite bit is dropped from the stored flags.
  EXPECT_EQ(surface.GetFlags(), kSurfaceRenderTarget);
  EXPECT_EQ(surface.GetPixel(CPoint(1, 1)) & 0xFF000000, 0xFF000000);
}

TEST(SurfaceTest, FactoryMakesEmptySoftwareSurfaces) {
  CSurfaceFactory factory;
  auto a = factory.Create();
  auto b = factory.Create();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetWidth(), 0);
  EXPECT_NE(dynamic_cast<CSurface*>(a.get()), nullptr);
}

TEST(SurfaceTest, ByteSizeHelperRejectsOverflowingAndInvalidInput) {
  size_t bytes = 0;
  // 16384 squared at four bytes is 1 GiB, which fits and is written to bytes. INT32_MAX squared
  // overflows and is refused, and so is format 3.
  EXPECT_FALSE(SurfaceByteSize(16384, 16384, kPixelFormatArgb, bytes));
  EXPECT_EQ(bytes, size_t{16384} * 16384 * 4);
  EXPECT_TRUE(SurfaceByteSize(INT32_MAX, INT32_MAX, kPixelFormatArgb, bytes));
  EXPECT_TRUE(SurfaceByteSize(1, 1, 3, bytes));
}

}  // namespace
}  // namespace corvane

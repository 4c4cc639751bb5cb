#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/software_test_support.h"
#include "render/transformed_image.h"

namespace corvane {
namespace {

using testing::CSoftwareRig;
using testing::ImageOf;
using testing::PixelAt;

constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;

// Six distinguishable opaque pixels, 3 wide and 2 high.
const std::vector<uint32_t> kSix = {0xFF010101u, 0xFF020202u, 0xFF030303u,
                                    0xFF040404u, 0xFF050505u, 0xFF060606u};

// Resampling a solid colour may lose a step or two to the rounding of the
// bilinear weights.
bool IsRed(uint32_t p) { return ((p >> 16) & 0xFF) >= 250 && (p & 0xFFFFu) == 0; }
bool IsBlue(uint32_t p) { return (p & 0xFF) >= 250 && (p & 0xFFFF00u) == 0; }

const CTransformedImage* PictureOf(const CLayer& layer) {
  return dynamic_cast<const CTransformedImage*>(layer.GetBackendState());
}

int CountNot(CSoftwareRig& rig, uint32_t background) {
  int count = 0;
  CSurface& screen = rig.renderer->GetBackBuffer();
  for (int32_t y = 0; y < screen.GetHeight(); ++y)
    for (int32_t x = 0; x < screen.GetWidth(); ++x) count += rig.At(x, y) != background;
  return count;
}

// A moved image lands pixel for pixel at the pixel holding its first
// pixel's centre, also partly off the screen and at fractional offsets.
TEST(SoftwareTransformTest, TranslationIsExact) {
  struct CCase {
    float tx, ty;
    int32_t left, top;
  };
  const CCase cases[] = {{5, 7, 5, 7}, {5.4f, 7.6f, 5, 8}, {-1, -1, -1, -1}, {30.2f, 22, 30, 22}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.tx) + "," + std::to_string(c.ty));
    CSoftwareRig rig;
    rig.Paint(kBlue);
    auto layer = rig.NewLayer(ImageOf(3, 2, kPixelFormatRgb, kSix));
    rig.renderer->DrawLayer(*layer, CMatrix2D(1, 0, c.tx, 0, 1, c.ty), 255.0f, kDirtyGeometry);
    int inside = 0;
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        int32_t sx = c.left + x, sy = c.top + y;
        if (sx < 0 || sy < 0 || sx >= 32 || sy >= 24) continue;
        ++inside;
        EXPECT_EQ(rig.At(sx, sy), kSix[static_cast<size_t>(y * 3 + x)]) << x << "," << y;
      }
    }
    EXPECT_EQ(CountNot(rig, kBlue), inside);
    EXPECT_EQ(PictureOf(*layer)->GetCopy(), nullptr);  // drawn straight from the image
  }
}

// Quarter turns and mirrors move every pixel whole: each image pixel lands
// where its centre maps, unchanged, and nothing else is drawn.
TEST(SoftwareTransformTest, QuarterTurnsAndMirrorsAreExact) {
  struct CCase {
    int32_t rotate;
    bool reversex;
  };
  const CCase cases[] = {{90, false}, {180, false}, {270, false}, {-90, true}, {0, true}};
  for (const CCase& c : cases) {
    SCOPED_TRACE("rotate " + std::to_string(c.rotate) + (c.reversex ? " mirrored" : ""));
    CSoftwareRig rig;
    rig.Paint(kBlue);
    auto layer = rig.NewLayer(ImageOf(3, 2, kPixelFormatRgb, kSix));
    layer->SetLeft(10);
    layer->SetTop(6);
    layer->SetRotate(c.rotate);
    layer->SetReverseX(c.reversex);
    rig.DrawPass(*layer);
    ASSERT_NE(PictureOf(*layer)->GetCopy(), nullptr);
    const CMatrix2D& m = layer->GetLocalMatrix();
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        float fx = 0, fy = 0;
        m.TransformPoint(x + 0.5f, y + 0.5f, fx, fy);
        EXPECT_EQ(rig.At(static_cast<int32_t>(std::floor(fx)), static_cast<int32_t>(std::floor(fy))),
                  kSix[static_cast<size_t>(y * 3 + x)])
            << x << "," << y;
      }
    }
    EXPECT_EQ(CountNot(rig, kBlue), 6);
  }
}

// A turned opaque image covers only part of its bounding box; the rest of
// the box must show the background, not black.
TEST(SoftwareTransformTest, TurnedOpaqueImageHasNoBlackCorners) {
  CSoftwareRig rig(48, 48);
  rig.Paint(kGreen);
  auto layer = rig.NewLayer(ImageOf(20, 20, kPixelFormatRgb, std::vector<uint32_t>(400, kRed)));
  layer->SetLeft(24);
  layer->SetTop(24);
  layer->SetAnchorX(10);
  layer->SetAnchorY(10);
  layer->SetRotate(30);
  layer->SetXScale(85196);  // 130 %
  rig.DrawPass(*layer);
  int red = 0;
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 48; ++x) {
      uint32_t p = rig.At(x, y);
      if (p == kGreen) continue;
      ++red;
      EXPECT_TRUE(IsRed(p)) << x << "," << y << " " << std::hex << p;
    }
  }
  EXPECT_GT(red, 400);
}

// After a fractional move the screen rectangle can grow by a pixel while the
// copy is reused: the extra row and column stay untouched and nothing past
// the copy is read.
TEST(SoftwareTransformTest, MovedCopyIsClampedToItsSize) {
  CSoftwareRig rig(16, 16);
  rig.Paint(kBlue);
  auto layer = rig.NewLayer(ImageOf(4, 4, kPixelFormatRgb, std::vector<uint32_t>(16, kRed)));
  rig.renderer->DrawLayer(*layer, CMatrix2D(1.5f, 0, 0.3f, 0, 1.5f, 0.3f), 255.0f, kDirtyGeometry);
  const CSurface* copy = PictureOf(*layer)->GetCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWidth(), 5);
  EXPECT_EQ(copy->GetHeight(), 5);

  rig.Paint(kBlue);
  rig.renderer->DrawLayer(*layer, CMatrix2D(1.5f, 0, 0.8f, 0, 1.5f, 0.8f), 255.0f, 0);
  EXPECT_EQ(PictureOf(*layer)->GetBuildCount(), 1u);
  EXPECT_TRUE(IsRed(rig.At(5, 5)));
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(rig.At(6, i), kBlue) << i;
    EXPECT_EQ(rig.At(i, 6), kBlue) << i;
  }
}

// A huge zoom resamples only what falls on the target.
TEST(SoftwareTransformTest, ZoomPreparesOnlyTheVisiblePart) {
  std::vector<uint32_t> halves(200 * 200);
  for (size_t i = 0; i < halves.size(); ++i) halves[i] = (i % 200) < 100 ? kRed : kBlue;
  CSoftwareRig rig(64, 48);
  auto layer = rig.NewLayer(ImageOf(200, 200, kPixelFormatRgb, halves));
  // 100 times: the image is 20000 pixels wide, far beyond any surface; the
  // target shows a bit of column 60.
  rig.renderer->DrawLayer(*layer, CMatrix2D(100, 0, -6000, 0, 100, -10000), 255.0f, kDirtyGeometry);
  const CSurface* copy = PictureOf(*layer)->GetCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_LE(copy->GetWidth(), 64);
  EXPECT_LE(copy->GetHeight(), 48);
  EXPECT_TRUE(IsRed(rig.At(0, 0)));
  EXPECT_TRUE(IsRed(rig.At(63, 47)));

  // Moved so that parts outside the old copy show: it is made again.
  rig.renderer->DrawLayer(*layer, CMatrix2D(100, 0, -15000, 0, 100, -10000), 255.0f, 0);
  EXPECT_EQ(PictureOf(*layer)->GetBuildCount(), 2u);
  EXPECT_TRUE(IsBlue(rig.At(0, 0)));
  EXPECT_TRUE(IsBlue(rig.At(63, 47)));
}

// The copy is made again only when the geometry changes, not when the layer
// just moves.
TEST(SoftwareTransformTest, CopyIsReusedWhileOnlyMoving) {
  CSoftwareRig rig(64, 64);
  auto layer = rig.NewLayer(ImageOf(3, 2, kPixelFormatRgb, kSix));
  layer->SetRotate(45);
  layer->SetLeft(20);
  rig.DrawPass(*layer);
  layer->SetLeft(25);
  layer->SetTop(3);
  rig.DrawPass(*layer);
  EXPECT_EQ(PictureOf(*layer)->GetBuildCount(), 1u);
  layer->SetRotate(50);
  rig.DrawPass(*layer);
  EXPECT_EQ(PictureOf(*layer)->GetBuildCount(), 2u);
  // A change while invisible is not forgotten.
  layer->SetAlpha(0);
  layer->SetRotate(90);
  rig.DrawPass(*layer);
  layer->SetAlpha(255);
  rig.DrawPass(*layer);
  EXPECT_EQ(PictureOf(*layer)->GetBuildCount(), 3u);
}

// The mask multiplies the image's alpha (an opaque image counts as 255).
TEST(SoftwareTransformTest, MaskMultipliesAlpha) {
  struct CCase {
    int format;
    uint32_t pixel;
    uint8_t mask;
    uint32_t alpha;
  };
  const CCase cases[] = {{kPixelFormatRgb, 0x00FFFFFFu, 128, 128},
                         {kPixelFormatArgb, 0xC8FFFFFFu, 128, 100},
                         {kPixelFormatArgb, 0xC8FFFFFFu, 0, 0},
                         {kPixelFormatArgb, 0x40FFFFFFu, 255, 0x40}};
  for (const CCase& c : cases) {
    CSoftwareRig rig(4, 4);
    auto layer = rig.NewLayer(ImageOf(2, 2, c.format, std::vector<uint32_t>(4, c.pixel)));
    layer->SetMask(ImageOf(2, 2, kPixelFormat8, std::vector<uint32_t>(4, c.mask)));
    rig.DrawPass(*layer);
    const CSurface* copy = PictureOf(*layer)->GetCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFormat(), kPixelFormatArgb);
    EXPECT_EQ(PixelAt(const_cast<CSurface&>(*copy), 1, 1) >> 24, c.alpha);
  }
}

// The clip picks the shown part of the image; where it reaches past the
// image nothing is drawn. Straight and mirrored (resampled) alike.
TEST(SoftwareTransformTest, ClipRectangleSelectsTheSource) {
  std::vector<uint32_t> pixels(16);
  for (uint32_t i = 0; i < 16; ++i) pixels[i] = 0xFF000000u | (i + 1) * 0x10101u;
  auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * 4 + x)]; };
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "straight");
    CSoftwareRig rig;
    rig.Paint(kBlue);
    auto layer = rig.NewLayer(ImageOf(4, 4, kPixelFormatRgb, pixels));
    layer->SetClip(CRect(1, 1, 2, 2, true));
    layer->SetLeft(10);
    layer->SetTop(5);
    if (mirrored) {
      layer->SetAnchorX(1);
      layer->SetReverseX(true);
    }
    rig.DrawPass(*layer);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(rig.At(10 + x, 5 + y), at(mirrored ? 2 - x : 1 + x, 1 + y));
    EXPECT_EQ(CountNot(rig, kBlue), 4);

    rig.Paint(kBlue);
    layer->SetClip(CRect(3, 3, 4, 4, true));
    rig.DrawPass(*layer);
    EXPECT_EQ(CountNot(rig, kBlue), 1);
    EXPECT_EQ(rig.At(mirrored ? 11 : 10, 5), at(3, 3));
  }
}

TEST(SoftwareTransformTest, EightBitImageIsNotDrawn) {
  CSoftwareRig rig(4, 4);
  rig.Paint(kBlue);
  auto layer = rig.NewLayer(ImageOf(2, 2, kPixelFormat8, {255, 255, 255, 255}));
  rig.DrawPass(*layer);
  EXPECT_EQ(CountNot(rig, kBlue), 0);
}

}  // namespace
}  // namespace corvane

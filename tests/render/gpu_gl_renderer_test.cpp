// The OpenGL device under the GPU renderer, on a real (software) GL: the
// frame reads back the right way up, render targets can be drawn into and
// read, and the same scenes come out as the software renderer draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "render/gpu_gl_test_support.h"
#include "display/image_layer.h"
#include "render/software_surface.h"
#include "graphics/surface_factory.h"

#if __has_include("render/software_renderer.h")
#include "render/software_renderer.h"
// Defined only when the software renderer's header exists; the comparison test at the end is
// compiled only then.
#define CORVANE_HAVE_SOFTWARE_RENDERER 1
#endif

namespace corvane {
namespace {

// Screen size of the rig; MaxChannelDifference walks these bounds on both pictures, so both must
// be this size.
constexpr int32_t kScreenWidth = 96;
constexpr int32_t kScreenHeight = 64;

// Fills an image with a pattern that tells rows, columns and channels
// apart; alpha runs through 0, 255 and everything between.
void Pattern(ISurface& surface, uint32_t seed) {
  surface.Lock();
  // A seeded linear congruential generator stepped once per pixel: the same seed, size and format
  // give the same image on both renderers.
  uint32_t state = seed * 2654435761u + 1;
  for (int32_t y = 0; y < surface.GetHeight(); ++y) {
    uint8_t* row = surface.GetLine(y);
    for (int32_t x = 0; x < surface.GetWidth(); ++x) {
      state = state * 1664525u + 1013904223u;
      if (surface.GetFormat() == kPixelFormat8) {
        // An 8-bit image (a mask) is a left-to-right ramp, 0 at x 0 and 255 at the last column; it
        // needs a width of at least 2.
        row[x] = static_cast<uint8_t>(x * 255 / (surface.GetWidth() - 1));
        continue;
      }
      uint8_t* p = row + x * 4;
      // Channels rise with x, y and x+y, plus up to 15 of noise, wrapping at 256, so a flipped
      // row, shifted column or swapped channel changes the value.
      p[0] = static_cast<uint8_t>(x * 7 + (state >> 24) % 16);
      p[1] = static_cast<uint8_t>(y * 9 + (state >> 16) % 16);
      p[2] = static_cast<uint8_t>((x + y) * 5 + (state >> 8) % 16);
      // Eight bands across the width: band 0 fully transparent, band 7 opaque, the rest random
      // alpha. At width 48, x 0 to 5 is band 0 and x 42 to 47 band 7.
      const int32_t band = (x * 8) / surface.GetWidth();
      p[3] = band == 0 ? 0 : band == 7 ? 255 : static_cast<uint8_t>(state >> 24);
    }
  }
  surface.Unlock();
}

// One layer of a scene. The cases set the fields by position, so their order matters.
struct CLayerSpec {
  int32_t width;
  int32_t height;
  int format;
  int32_t left;
  int32_t top;
  int32_t mode = kLayerModeNormal;
  int32_t alpha = 255;
  uint32_t seed = 1;
  bool masked = false;
  bool keyed = false;  // colour key = the image's pixel (3, 2)
};

// Builds the scene's layers for a renderer and draws one frame.
void DrawScene(const std::vector<CLayerSpec>& scene, IGraphicRenderer& renderer,
               const std::shared_ptr<ILayerRenderer>& context, ISurfaceFactory& factory) {
  renderer.RenderStart();
  renderer.Clear();
  for (const CLayerSpec& spec : scene) {
    auto image = factory.Create();
    // Init returns false on success. An ASSERT in this void helper only leaves the helper, not the
    // test.
    ASSERT_FALSE(image->Init(spec.width, spec.height, spec.format, 0));
    Pattern(*image, spec.seed);
    CLayer layer(context, nullptr);
    layer.SetSurface(image);
    if (spec.masked) {
      auto mask = factory.Create();
      ASSERT_FALSE(mask->Init(spec.width, spec.height, kPixelFormat8, 0));
      // The mask takes the same seed but, being 8-bit, is the horizontal ramp, so coverage grows
      // from left to right.
      Pattern(*mask, spec.seed);
      layer.SetMask(mask);
    }
    if (spec.keyed) {
      image->Lock();
      // The key is pixel (3, 2)'s RGB with alpha masked off, so some pixels of the image always
      // match it.
      layer.SetColorKey(static_cast<int32_t>(image->GetPixel(CPoint(3, 2)) & 0xFFFFFF));
      image->Unlock();
    }
    layer.SetLeft(spec.left);
    layer.SetTop(spec.top);
    layer.SetAlpha(spec.alpha);
    layer.SetLayerMode(spec.mode);
    layer.Draw(CMatrix2D(), 255.0f);
  }
  renderer.RenderEnd();
}

class GpuGlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason = rig.Open(kScreenWidth, kScreenHeight);
    // An empty reason means the rig is ready; otherwise the test is skipped, not failed.
    if (!reason.empty()) GTEST_SKIP() << reason;
  }

  std::shared_ptr<ISurface> Image(int32_t width, int32_t height, int format, uint32_t argb, int flags = 0) {
    auto surface = rig.factory->Create();
    // EXPECT, not ASSERT: an ASSERT cannot be used in a function that returns a value.
    EXPECT_FALSE(surface->Init(width, height, format, flags));
    surface->Lock();
    surface->Fill(argb);
    surface->Unlock();
    return surface;
  }

  std::unique_ptr<CSurface> Shot() {
    auto shot = std::make_unique<CSurface>();
    rig.renderer->Capture(*shot);
    return shot;
  }

  testing::CGlRig rig;
};

// A 2x1 red image at (5, 0): read back bottom-up it would land on the last row, so row 0 must be
// red while row 1 and the last row stay the cleared black.
TEST_F(GpuGlRendererTest, FrameReadsBackTopRowFirstAndSurvivesPresenting) {
  auto layer = std::make_shared<CLayer>(rig.renderer, nullptr);
  layer->SetSurface(Image(2, 1, kPixelFormatRgb, 0xFFFF0000u));
  layer->SetLeft(5);
  layer->SetTop(0);
  rig.renderer->RenderStart();
  rig.renderer->Clear();
  layer->Draw(CMatrix2D(), 255.0f);
  rig.renderer->RenderEnd();
  // Captured after the swap: the offscreen frame still holds the picture.
  auto shot = Shot();
  ASSERT_EQ(shot->GetWidth(), kScreenWidth);
  ASSERT_EQ(shot->GetHeight(), kScreenHeight);
  EXPECT_EQ(shot->GetFormat(), kPixelFormatRgb);
  EXPECT_EQ(shot->GetPixel(CPoint(5, 0)), 0xFFFF0000);
  EXPECT_EQ(shot->GetPixel(CPoint(6, 0)), 0xFFFF0000);
  EXPECT_EQ(shot->GetPixel(CPoint(4, 0)), 0xFF000000);
  EXPECT_EQ(shot->GetPixel(CPoint(5, 1)), 0xFF000000);
  EXPECT_EQ(shot->GetPixel(CPoint(5, kScreenHeight - 1)), 0xFF000000);
}

TEST_F(GpuGlRendererTest, RenderTargetsAreDrawnIntoReadAndDrawnAgain) {
  auto target = Image(8, 4, kPixelFormatArgb, 0, kSurfaceRenderTarget);
  auto sprite = std::make_shared<CLayer>(rig.renderer, nullptr);
  sprite->SetSurface(Image(2, 2, kPixelFormatRgb, 0xFF00FF00u));
  sprite->SetLeft(1);
  sprite->SetTop(1);
  rig.renderer->RenderStart();
  rig.renderer->SetRenderTarget(target.get());
  sprite->Draw(CMatrix2D(), 255.0f);
  rig.renderer->Clear();

  // Read while the frame is still open: the 2x2 green sprite at (1, 1) covers (1, 1) to (2, 2);
  // (0, 0) and (3, 1) keep the initial fill 0.
  target->Lock();
  EXPECT_EQ(target->GetPixel(CPoint(1, 1)), 0xFF00FF00);
  EXPECT_EQ(target->GetPixel(CPoint(2, 2)), 0xFF00FF00);
  EXPECT_EQ(target->GetPixel(CPoint(0, 0)), 0);
  EXPECT_EQ(target->GetPixel(CPoint(3, 1)), 0);
  target->Unlock();

  // The same target then becomes a layer's image at (10, 20), so its pixel (1, 1) lands on (11,
  // 21) and its empty (0, 0) on (10, 20).
  auto shown = std::make_shared<CLayer>(rig.renderer, nullptr);
  shown->SetSurface(target);
  shown->SetLeft(10);
  shown->SetTop(20);
  shown->Draw(CMatrix2D(), 255.0f);
  rig.renderer->RenderEnd();
  auto shot = Shot();
  EXPECT_EQ(shot->GetPixel(CPoint(11, 21)), 0xFF00FF00);
  EXPECT_EQ(shot->GetPixel(CPoint(10, 20)), 0xFF000000);
}

TEST_F(GpuGlRendererTest, ColourKeyLeavesTheImageAndHidesTheKey) {
  // A 4x1 image of the key colour except pixel 2, at byte offset 8 (two pixels of 4 bytes).
  auto image = Image(4, 1, kPixelFormatRgb, 0xFF102030u);
  image->Lock();
  const uint32_t other = 0xFFA0B0C0u;
  std::memcpy(image->GetLine(0) + 8, &other, 4);
  // The 16 bytes as they were, to prove keying leaves the image itself unchanged.
  std::vector<uint8_t> before(image->GetLine(0), image->GetLine(0) + 16);
  image->Unlock();
  auto layer = std::make_shared<CLayer>(rig.renderer, nullptr);
  layer->SetSurface(image);
  layer->SetLayerMode(kLayerModeColorKey);
  layer->SetColorKey(0x102030);
  rig.renderer->RenderStart();
  rig.renderer->Clear();
  layer->Draw(CMatrix2D(), 255.0f);
  rig.renderer->RenderEnd();
  auto shot = Shot();
  // The key pixel shows the cleared black; the other pixel is drawn unchanged.
  EXPECT_EQ(shot->GetPixel(CPoint(0, 0)), 0xFF000000);
  EXPECT_EQ(shot->GetPixel(CPoint(2, 0)), 0xFFA0B0C0);
  image->Lock();
  EXPECT_EQ(std::memcmp(image->GetLine(0), before.data(), before.size()), 0);
  image->Unlock();
}

// Multiply at alpha 128 over 0xC08040: white keeps the background, transparent black adds nothing,
// and opaque black halves each channel, 0xC0 to about 0x60 and 0x80 to about 0x40, within 2 for
// rounding.
TEST_F(GpuGlRendererTest, MultiplyAtHalfAlphaKeepsWhereWhiteOrTransparent) {
  auto background = std::make_shared<CLayer>(rig.renderer, nullptr);
  background->SetSurface(Image(kScreenWidth, kScreenHeight, kPixelFormatRgb, 0xFFC08040u));
  auto image = Image(3, 1, kPixelFormatArgb, 0xFFFFFFFFu);
  image->Lock();
  const uint32_t transparentBlack = 0x00000000u, black = 0xFF000000u;
  std::memcpy(image->GetLine(0) + 4, &transparentBlack, 4);
  std::memcpy(image->GetLine(0) + 8, &black, 4);
  image->Unlock();
  auto layer = std::make_shared<CLayer>(rig.renderer, nullptr);
  layer->SetSurface(image);
  layer->SetLayerMode(kLayerModeMultiply);
  layer->SetAlpha(128);
  rig.renderer->RenderStart();
  rig.renderer->Clear();
  background->Draw(CMatrix2D(), 255.0f);
  layer->Draw(CMatrix2D(), 255.0f);
  rig.renderer->RenderEnd();
  auto shot = Shot();
  EXPECT_EQ(shot->GetPixel(CPoint(0, 0)), 0xFFC08040);
  EXPECT_EQ(shot->GetPixel(CPoint(1, 0)), 0xFFC08040);
  const uint32_t darkened = static_cast<uint32_t>(shot->GetPixel(CPoint(2, 0)));
  EXPECT_NEAR(static_cast<int>((darkened >> 16) & 0xFF), 0xC0 / 2, 2);
  EXPECT_NEAR(static_cast<int>((darkened >> 8) & 0xFF), 0x80 / 2, 2);
}

#ifdef CORVANE_HAVE_SOFTWARE_RENDERER

// Largest difference of one colour channel between the two pictures.
int MaxChannelDifference(CSurface& gpu, ISurface& software) {
  // Only the three colour bytes of each 4-byte pixel are compared; alpha is ignored.
  int worst = 0;
  software.Lock();
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const uint8_t* a = gpu.GetLine(y);
    const uint8_t* b = software.GetLine(y);
    for (int32_t x = 0; x < kScreenWidth; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{a[x * 4 + c]} - int{b[x * 4 + c]}));
  }
  software.Unlock();
  return worst;
}

struct SceneCase {
  const char* name;
  std::vector<CLayerSpec> layers;
  int tolerance;
};

TEST_F(GpuGlRendererTest, ScenesMatchTheSoftwareRenderer) {
  // A screen-sized background with seed 1 at the origin; the other fields keep their defaults.
  const CLayerSpec background{kScreenWidth, kScreenHeight, kPixelFormatRgb, 0, 0};
  auto over = [&](CLayerSpec top) { return std::vector<CLayerSpec>{background, top}; };
  std::vector<SceneCase> cases = {
      {"opaque layers, point filtered",
       {background, {40, 30, kPixelFormatRgb, 10, 7, 0, 255, 2}, {30, 20, kPixelFormatRgb, 50, 30, 0, 255, 3}},
       0},
  };
  // Four modes at two alphas, each over RGB and ARGB images plus a masked RGB one, make 24 cases;
  // two colour-key cases make 27 with the first.
  for (int32_t mode : {kLayerModeNormal, kLayerModeAdd, kLayerModeMultiply, kLayerModeScreen}) {
    for (int32_t alpha : {255, 128}) {
      for (int format : {kPixelFormatRgb, kPixelFormatArgb}) {
        CLayerSpec top{48, 32, format, 20, 12, mode, alpha, 7};
        cases.push_back({"blended", over(top), 2});
      }
      CLayerSpec masked{48, 32, kPixelFormatRgb, 20, 12, mode, alpha, 9};
      masked.masked = true;
      cases.push_back({"masked", over(masked), 2});
    }
  }
  for (int32_t alpha : {255, 128}) {
    CLayerSpec keyed{48, 32, kPixelFormatRgb, 8, 4, kLayerModeColorKey, alpha, 11};
    keyed.keyed = true;
    cases.push_back({"colour key", over(keyed), 2});
  }

  for (const SceneCase& scene : cases) {
    // The top layer is the one that varies, so it names the case in the trace.
    const CLayerSpec& top = scene.layers.back();
    SCOPED_TRACE(::testing::Message() << scene.name << " mode " << top.mode << " alpha " << top.alpha << " format "
                                      << top.format);
    // Drawn and captured on the GPU first, then the same specs on a fresh software renderer of the
    // same size with its own surface factory; the worst channel difference must stay within the
    // case's tolerance.
    DrawScene(scene.layers, *rig.renderer, rig.renderer, *rig.factory);
    auto gpu = Shot();

    auto software = std::make_shared<CSoftwareRenderer>(nullptr);
    ASSERT_FALSE(software->Init(kScreenWidth, kScreenHeight));
    CSurfaceFactory softwareSurfaces;
    DrawScene(scene.layers, *software, software, softwareSurfaces);
    EXPECT_LE(MaxChannelDifference(*gpu, software->GetBackBuffer()), scene.tolerance);
  }
}

#endif

}  // namespace
}  // namespace corvane

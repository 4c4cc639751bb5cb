/*
 * Tests the software renderer on its own and through the rig: back-buffer sizing, capture, render
 * targets and presenting. Init and Resize return false on success, as the asserts read them. A
 * counting presenter stands in for the screen so RenderEnd's hand-off can be checked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "render/frame_presenter.h"
#include "render/software_test_support.h"

namespace corvane {
namespace {

using testing::CSoftwareRig;
using testing::ImageOf;
using testing::PixelAt;

// Records each Present call with the width and top-left pixel of the buffer it was handed, so the
// test sees what was presented.
class CCountingPresenter : public IFramePresenter {
 public:
  void Present(ISurface& backBuffer) override {
    ++frames;
    lastWidth = backBuffer.GetWidth();
    firstPixel = PixelAt(backBuffer, 0, 0);
  }
  int frames = 0;
  int32_t lastWidth = 0;
  uint32_t firstPixel = 0;
};

TEST(SoftwareRendererTest, BackBufferFollowsInitAndResize) {
  CSoftwareRenderer renderer(nullptr);
  ASSERT_FALSE(renderer.Init(64, 48));
  EXPECT_TRUE(renderer.IsSoftware());
  EXPECT_EQ(renderer.GetBackBuffer().GetFormat(), kPixelFormatArgb);
  EXPECT_EQ(renderer.GetWidth(), 64);
  EXPECT_EQ(renderer.GetHeight(), 48);
  EXPECT_FALSE(renderer.Resize(80, 20));
  EXPECT_EQ(renderer.GetWidth(), 80);
  EXPECT_EQ(renderer.GetHeight(), 20);
  // A size that cannot be had keeps the old buffer.
  EXPECT_TRUE(renderer.Resize(0, 20));
  EXPECT_TRUE(renderer.Resize(80, kMaxSurfaceSide + 1));
  EXPECT_EQ(renderer.GetWidth(), 80);
  EXPECT_NE(renderer.GetBackBuffer().GetLine(19), nullptr);
}

// Capture yields an opaque format-1 copy of the screen, whatever target is
// being drawn into.
TEST(SoftwareRendererTest, CaptureCopiesTheScreenAsOpaque) {
  CSoftwareRig rig(40, 30);
  rig.Paint(0x00112233u);
  // Alpha 0x00 and 0x80 must both come out as 0xFF in the shot, with the RGB bytes kept.
  testing::SetPixel(rig.renderer->GetBackBuffer(), 39, 29, 0x80ABCDEFu);
  CSurface other;
  other.Init(2, 2, kPixelFormatArgb, 0);
  // Drawing into another surface must not change what Capture copies.
  rig.renderer->SetRenderTarget(&other);
  CSurface shot;
  rig.renderer->Capture(shot);
  ASSERT_EQ(shot.GetFormat(), kPixelFormatRgb);
  ASSERT_EQ(shot.GetWidth(), 40);
  ASSERT_EQ(shot.GetHeight(), 30);
  EXPECT_EQ(PixelAt(shot, 0, 0), 0xFF112233u);
  EXPECT_EQ(PixelAt(shot, 39, 29), 0xFFABCDEFu);
}

// Draws go into the render target until Clear returns to the screen.
TEST(SoftwareRendererTest, RenderTargetReceivesDrawsUntilClear) {
  CSoftwareRig rig(8, 8);
  rig.Paint(0xFF000000u);
  CSurface target;
  target.Init(4, 4, kPixelFormatArgb, 0);
  rig.renderer->SetRenderTarget(&target);
  EXPECT_EQ(rig.renderer->GetRenderTarget(), &target);
  auto layer = rig.NewLayer(ImageOf(8, 8, kPixelFormatRgb, std::vector<uint32_t>(64, 0xFF123456u)));
  rig.DrawPass(*layer);
  EXPECT_EQ(PixelAt(target, 3, 3), 0xFF123456u);
  // The back buffer stays at its painted black while the target takes the draw.
  EXPECT_EQ(rig.At(0, 0), 0xFF000000u);

  rig.renderer->Clear();
  EXPECT_EQ(rig.renderer->GetRenderTarget(), nullptr);
  // Clear also wipes the screen: 0 rather than the painted 0xFF000000.
  EXPECT_EQ(rig.At(0, 0), 0u);
  rig.DrawPass(*layer);
  EXPECT_EQ(rig.At(7, 7), 0xFF123456u);
}

TEST(SoftwareRendererTest, RenderEndPresentsTheBackBuffer) {
  auto presenter = std::make_shared<CCountingPresenter>();
  CSoftwareRenderer renderer(presenter);
  ASSERT_FALSE(renderer.Init(16, 9));
  renderer.RenderStart();
  renderer.Clear();
  renderer.GetBackBuffer().Fill(0xFF0A0B0Cu);
  renderer.RenderEnd();
  EXPECT_EQ(presenter->frames, 1);
  EXPECT_EQ(presenter->lastWidth, 16);
  EXPECT_EQ(presenter->firstPixel, 0xFF0A0B0Cu);

  CSoftwareRenderer headless(nullptr);
  ASSERT_FALSE(headless.Init(16, 9));
  // With a null presenter, RenderEnd must return without presenting.
  headless.RenderEnd();  // nothing to present to, nothing happens
}

}  // namespace
}  // namespace corvane

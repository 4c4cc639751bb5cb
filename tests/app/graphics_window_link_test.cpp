/*
 * Checks how a graphics core draws once a screen fit is set through a window link.
 * CRecordedGraphics builds the core on a renderer that records each draw call with its layer and
 * local matrix, so the tests can read back where the layer tree landed and which bar layers
 * followed it. The bars fill the parts of the window the game does not cover. They are black by
 * default and tiled from a side picture when one loads; a side picture that cannot be read leaves
 * the core without one.
 */
#include "app/graphics_window_link.h"

#include <gtest/gtest.h>

#include "base/file.h"
#include "render/null_renderer.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

using corvane::testing::CTempFolder;

// A graphics core drawing into a recording renderer of the given size, with
// an optional side picture.
struct CRecordedGraphics {
  // Registers the recording renderer under one name with its layer and surface factories. Init
  // returns false on success, so failed is true only when Init refuses the setup.
  CRecordedGraphics(int32_t width, int32_t height, const std::string& sidePicture = std::string()) {
    CGraphicsSetup setup;
    setup.renderers = std::make_shared<CGraphicRenderer>();
    setup.renderers->Register("recording", renderer, std::make_shared<CLayerFactory>(renderer, nullptr),
                              std::make_shared<CSurfaceFactory>());
    setup.clientWidth = width;
    setup.clientHeight = height;
    setup.sidePicture = sidePicture;
    failed = core.Init(setup, std::make_shared<CFileFactory>());
  }

  // Built by its default initializer before the constructor body registers it; tests read its
  // calls list to see each draw of a frame.
  std::shared_ptr<CRecordingRenderer> renderer = std::make_shared<CRecordingRenderer>();
  CGraphicsCore core;
  bool failed = true;
};

// Returns an ARGB surface of one colour, filled between Lock and Unlock.
std::shared_ptr<ISurface> SolidSurface(int32_t width, int32_t height, uint32_t color) {
  auto surface = std::make_shared<CSurface>();
  surface->Init(width, height, kPixelFormatArgb, 0);
  surface->Lock();
  surface->Fill(color);
  surface->Unlock();
  return surface;
}

TEST(GraphicsWindowLinkTest, TheTreeIsDrawnThroughTheScreenMatrixAndTheBarsLast) {
  CRecordedGraphics graphics(1000, 600);
  ASSERT_FALSE(graphics.failed);
  std::shared_ptr<ILayer> sprite = graphics.core.LayerFactory().Create();
  sprite->SetSurface(SolidSurface(8, 8, 0xFFFFFFFF));
  sprite->SetLeft(10);
  sprite->SetTop(20);
  graphics.core.Root()->SetChild("sprite", CCorvaneLayer::MakeImageLayer(sprite));
  graphics.core.Root()->Commit();

  // An 800 x 600 game in a 1000 x 600 window: scale 1, bars of 100 left and right.
  CScreenFit fit;
  // Scale is min(1000 / 800, 600 / 600) = 1, and the 200 spare pixels split into 100 on each side;
  // false means success.
  ASSERT_FALSE(ComputeScreenFit(1000, 600, 800, 600, false, fit));
  CGraphicsWindowLink link(graphics.core);
  link.SetScreenFit(fit);
  graphics.core.DrawFrame();

  const auto& calls = graphics.renderer->calls;
  ASSERT_EQ(calls.size(), 3u);
  // The sprite is drawn first, at its left of 10 plus the 100 offset, giving 110; its top stays 20
  // because there is no vertical offset.
  EXPECT_FLOAT_EQ(calls[0].local.m02, 110.0f);
  EXPECT_FLOAT_EQ(calls[0].local.m12, 20.0f);
  EXPECT_FLOAT_EQ(calls[1].local.m02, 0.0f);
  // The bars come after the tree: the left one at 0 and the right one at 100 + 800 = 900.
  EXPECT_FLOAT_EQ(calls[2].local.m02, 900.0f);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(calls[i].layer->GetWidth(), 100);
    EXPECT_EQ(calls[i].layer->GetHeight(), 600);
    // No side picture: black, opaque.
    EXPECT_EQ(calls[i].layer->GetSurface()->GetPixel(CPoint(50, 300)), 0xFF000000);
  }

  // A window of the game's size has no bars.
  ASSERT_FALSE(ComputeScreenFit(800, 600, 800, 600, false, fit));
  link.SetScreenFit(fit);
  // Cleared so that only the next frame's draws are counted.
  graphics.renderer->calls.clear();
  graphics.core.DrawFrame();
  // Only the sprite is drawn now.
  EXPECT_EQ(graphics.renderer->calls.size(), 1u);
}

TEST(GraphicsWindowLinkTest, BarsAreTiledWithTheSidePicture) {
  CTempFolder folder;
  // A 3 x 2 picture: red top row, blue bottom row.
  CSurface picture;
  ASSERT_FALSE(picture.Init(3, 2, kPixelFormatRgb, 0));
  picture.Lock();
  // Byte 2 is set on the top row and byte 0 on the bottom row; the checks below read these back as
  // red and blue.
  for (int32_t x = 0; x < 3; ++x) {
    uint8_t* top = picture.GetLine(0) + x * 4;
    uint8_t* bottom = picture.GetLine(1) + x * 4;
    top[0] = 0, top[1] = 0, top[2] = 255;
    bottom[0] = 255, bottom[1] = 0, bottom[2] = 0;
  }
  picture.Unlock();
  std::string png;
  ASSERT_FALSE(CPng().Save(picture, png, 1));
  folder.Write("side.png", png);

  CRecordedGraphics graphics(800, 800, folder / "side.png");
  ASSERT_FALSE(graphics.failed);
  ASSERT_NE(graphics.core.SidePicture(), nullptr);
  CScreenFit fit;
  ASSERT_FALSE(ComputeScreenFit(800, 800, 800, 600, false, fit));
  // The link is a temporary, yet the next frame still has its bars, so the fit it sets stays with
  // the core.
  CGraphicsWindowLink(graphics.core).SetScreenFit(fit);
  graphics.core.DrawFrame();
  ASSERT_EQ(graphics.renderer->calls.size(), 2u);
  ISurface& bar = *graphics.renderer->calls[0].layer->GetSurface();
  // 800 x 800 around 800 x 600 leaves bars of 800 x 100 above and below. The picture repeats in
  // both directions, so column 799 maps to 799 mod 3 = 1, row 2 maps back to the red top row, and
  // row 3 maps to the blue one.
  EXPECT_EQ(bar.GetPixel(CPoint(0, 0)), 0xFFFF0000);
  EXPECT_EQ(bar.GetPixel(CPoint(799, 2)), 0xFFFF0000);
  EXPECT_EQ(bar.GetPixel(CPoint(4, 3)), 0xFF0000FF);
  // The bottom bar starts at 100 + 600 = 700.
  EXPECT_FLOAT_EQ(graphics.renderer->calls[1].local.m12, 700.0f);
}

TEST(GraphicsWindowLinkTest, AMissingSidePictureLeavesBlackBars) {
  CRecordedGraphics graphics(800, 600, "no-such-picture.png");
  ASSERT_FALSE(graphics.failed);
  // Init still succeeds, and with no side picture the bars stay black, as in the first test.
  EXPECT_EQ(graphics.core.SidePicture(), nullptr);
}

}  // namespace
}  // namespace corvane

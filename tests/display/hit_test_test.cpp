/*
 * Checks pointer hit testing of an image layer against a real PNG, built by ImageMagick and loaded
 * through the graphic loaders. Each case places a node, sets a clickable alpha threshold, moves
 * the hand-driven pointer and runs one frame. It then asks the layer whether the pointer falls on
 * a pixel of the placed, clipped, turned or scaled image that is opaque enough.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../graphics/image_tools.h"
#include "../support/temp_folder.h"
#include "display_test_support.h"
#include "graphics/graphic_loaders.h"
#include "base/memory_file.h"
#include "graphics/png.h"

namespace corvane {
namespace {

using testing::CDisplayRig;

// A 40 x 20 picture made by ImageMagick: the left half opaque red, the right
// half blue at a quarter opacity.
class HitTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CORVANE_REQUIRE_TOOL("convert");
    std::string path = folder / "hit.png";
    ASSERT_TRUE(testing::RunTool(testing::ToolPath("convert") +
                                 " -size 20x20 xc:'rgba(255,0,0,1)' -size 20x20 xc:'rgba(0,0,255,0.25)' +append PNG32:" +
                                 testing::Quote(path)));
    auto files = std::make_shared<CMemoryFileFactory>();
    files->Add("hit.png", testing::Slurp(path));
    CGraphicLoaders loaders(files);
    loaders.Register(std::make_shared<CPng>());
    image = std::make_shared<CSurface>();
    // LoadFile reports success with false.
    ASSERT_FALSE(loaders.LoadFile(*image, "hit.png"));
    ASSERT_EQ(image->GetWidth(), 40);
    ASSERT_EQ(image->GetFormat(), kPixelFormatArgb);
    ASSERT_EQ(image->GetPixel(CPoint(0, 0)) >> 24, 255);
    // The faint half's alpha must stay below 128 for the threshold cases to miss it.
    ASSERT_LT(image->GetPixel(CPoint(39, 19)) >> 24, 128);
  }

  testing::CTempFolder folder;
  std::shared_ptr<CSurface> image;
};

struct CHitCase {
  const char* name;
  std::function<void(CCorvaneLayer&)> place;
  int32_t threshold;
  int32_t x, y;
  bool hit;
};

// Anchor (20, 10) is the picture's centre, so the unturned image covers x 100 to 139 and y 50 to
// 69 on screen.
void PlaceCentred(CCorvaneLayer& node) {
  node.SetLeft(100);
  node.SetTop(50);
  node.SetAnchorX(20);
  node.SetAnchorY(10);
}

TEST_F(HitTestTest, PointsAgainstPlacedClippedAndRotatedImage) {
  // Turned 90 degrees about the centre (120, 60), image x runs downward. The red end covers y 40
  // to 59 and the faint end covers y 60 to 79.
  auto rotated = [](CCorvaneLayer& n) {
    PlaceCentred(n);
    n.SetRotate(90);
  };
  // Clip cases leave the node at the origin, so screen (5, 5) reads image pixel (clip x + 5, 5).
  // With clip x 30, screen x 15 would read image x 45, past the 40-wide picture.
  auto clipped = [](int32_t x) {
    return [x](CCorvaneLayer& n) { n.SetClip(CRect(x, 0, 20, 20, true)); };
  };
  const CHitCase cases[] = {
      {"top-left pixel", PlaceCentred, 0, 100, 50, true},
      {"left of the image", PlaceCentred, 0, 99, 50, false},
      {"bottom-right pixel", PlaceCentred, 0, 139, 69, true},
      {"right of the image", PlaceCentred, 0, 140, 50, false},
      {"below the image", PlaceCentred, 0, 100, 70, false},
      {"opaque half over threshold", PlaceCentred, 128, 110, 60, true},
      {"faint half under threshold", PlaceCentred, 128, 130, 60, false},
      {"faint half without threshold", PlaceCentred, 0, 130, 60, true},
      {"rotated: red end now above", rotated, 128, 120, 45, true},
      {"rotated: faint end now below", rotated, 128, 120, 75, false},
      {"rotated: faint end hits without threshold", rotated, 0, 120, 75, true},
      {"rotated: old corner is empty", rotated, 0, 100, 50, false},
      {"clip shows the faint half", clipped(20), 128, 5, 5, false},
      {"clip of the opaque half", clipped(0), 128, 5, 5, true},
      {"clip size bounds the rectangle", clipped(0), 0, 25, 5, false},
      {"clip reaching past the image: inside part", clipped(30), 0, 5, 5, true},
      {"clip reaching past the image: outside part", clipped(30), 0, 15, 5, false},
      {"clip before the image", [](CCorvaneLayer& n) { n.SetClip(CRect(-5, 0, 20, 20, true)); }, 0, 2, 5, false},
      {"mirrored", [](CCorvaneLayer& n) { PlaceCentred(n); n.SetReverseX(true); }, 128, 130, 60, true},
      {"scaled 50% about the centre",
       [](CCorvaneLayer& n) {
         // Half width about centre x 120 leaves x 110 to 129, so 108 misses. In the mirrored case,
         // x 130 reads image x 10, in the red half.
         PlaceCentred(n);
         n.SetXScale(kScaleOne / 2);
       },
       0, 108, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDisplayRig rig;
    auto layer = std::make_shared<CLayer>(rig.renderer, rig.pointer);
    layer->SetSurface(image);
    auto node = CCorvaneLayer::MakeImageLayer(layer);
    c.place(*node);
    node->SetClickableThreshold(c.threshold);
    rig.root->SetChild("l", node);
    rig.root->Commit();
    rig.pointer->MoveTo(c.x, c.y);
    rig.Frame();
    EXPECT_EQ(layer->HitTest(), c.hit);
  }
}

TEST_F(HitTestTest, SingularOrUnplacedMatrixHitsNothing) {
  CDisplayRig rig;
  auto layer = std::make_shared<CLayer>(rig.renderer, rig.pointer);
  layer->SetSurface(image);
  rig.pointer->MoveTo(0, 0);
  EXPECT_FALSE(layer->HitTest()) << "never placed by a pass";
  // Three nested scales of 1/65536 snap the matrix to zero.
  rig.root->SetXScale(1);
  rig.root->SetYScale(1);
  // The dotted path makes a group g that holds the layer node, so the root, g and the layer give
  // three nested scales.
  rig.root->SetChild("g.l", CCorvaneLayer::MakeImageLayer(layer));
  rig.root->Commit();
  CCorvaneLayerPtr g;
  // FindLayer reports success with false and fills g.
  ASSERT_FALSE(rig.root->FindLayer("g", g));
  g->SetXScale(1);
  g->SetYScale(1);
  layer->SetXScale(1);
  layer->SetYScale(1);
  rig.Frame();
  EXPECT_EQ(layer->GetLocalMatrix().m00, 0.0f);
  EXPECT_FALSE(layer->HitTest());
}

}  // namespace
}  // namespace corvane

/*
 * Checks that images loaded through the surface cache stay in the in-use set while any generation
 * of any layer shows them. When the last one goes, they drop back to being only cached. A small
 * loader turns one-byte memory files into 4 x 4 images. LayerWith attaches a fresh leased load to
 * a new layer, and InUse reads the cache's in-use set.
 */
#include <gtest/gtest.h>

#include <memory>

#include "display/animation_layer.h"
#include "display/surface_lease.h"
#include "display_test_support.h"
#include "base/memory_file.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

using testing::CDisplayRig;
using testing::CManualClock;

// Files hold one byte: the pixel format; every image is 4 x 4.
class CTinyLoader : public IGraphicLoader {
 public:
  // Reports the extension the test files use, so the loaders choose this loader for them.
  void GetExtensions(std::vector<std::string>& out) const override { out.push_back("img"); }
  bool Load(ISurface& surface, CFile& file) override {
    std::string text;
    // Returns true when the read fails or the file has the wrong length, the same way ReadAll
    // reports failure.
    if (file.ReadAll(text) || text.size() != 1) return true;
    // The single digit becomes the pixel format number, so "2" and "0" give two different formats.
    return surface.Init(4, 4, text[0] - '0', 0);
  }
};

class SurfaceLeaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files->Add("pic.img", "2");
    files->Add("mask.img", "0");
    files->Add("other.img", "2");
    loaders->Register(std::make_shared<CTinyLoader>());
  }
  // Each call makes a new load of the file, so two layers showing one image each hold their own
  // load.
  std::shared_ptr<CLayer> LayerWith(const char* image, const char* mask = nullptr) {
    auto layer = rig.NewLayer();
    layer->SetSurface(LoadLeasedSurface(cache, image));
    if (mask) layer->SetMask(LoadLeasedSurface(cache, mask));
    return layer;
  }
  bool InUse(const char* name) const { return cache->GetInUse().count(name) != 0; }

  std::shared_ptr<CMemoryFileFactory> files = std::make_shared<CMemoryFileFactory>();
  std::shared_ptr<CGraphicLoaders> loaders = std::make_shared<CGraphicLoaders>(files);
  std::shared_ptr<CSurfaceManager> cache =
      std::make_shared<CSurfaceManager>(std::make_shared<CSurfaceFactory>(), loaders, 1 << 20);
  CDisplayRig rig;
};

TEST_F(SurfaceLeaseTest, EachLoadIsReleasedOnceAcrossGenerations) {
  auto first = CCorvaneLayer::MakeImageLayer(LayerWith("pic.img", "mask.img"));
  auto second = CCorvaneLayer::MakeImageLayer(LayerWith("pic.img"));
  ASSERT_TRUE(first->GetMask()) << "a fitting 8-bit mask is taken";
  rig.root->SetChild("first", first);
  rig.root->SetChild("second", second);
  rig.root->Commit();
  // Splitting the node clones its layer, so both generations now refer to the same loaded images.
  first->GetWritableHolder()->SetLeft(1);  // both generations share the images now
  ASSERT_NE(first->GetFrontLayer(), first->GetBackLayer());

  rig.root->SetChild("first", nullptr);
  rig.root->Commit();
  first.reset();
  EXPECT_TRUE(InUse("pic.img")) << "the other layer's load still holds it";
  EXPECT_FALSE(InUse("mask.img"));
  // Released images leave the in-use set but stay in the cache.
  EXPECT_EQ(cache->GetCached().count("mask.img"), 1u);

  rig.root->SetChild("second", nullptr);
  rig.root->Commit();
  second.reset();
  EXPECT_TRUE(cache->GetInUse().empty());
  // With no layer left, nothing is in use, but both loaded files remain cached.
  EXPECT_EQ(cache->GetCached().size(), 2u);
}

TEST_F(SurfaceLeaseTest, AnimationFramesAreReleasedWithTheLastGeneration) {
  CManualClock clock;
  auto animation = std::make_shared<CAnimationLayer>(clock);
  animation->Start(LayerWith("pic.img"));
  animation->AddFrame(100, LayerWith("other.img", "mask.img"));
  // Wrapping the animation makes its frames part of the node's generations.
  auto node = CCorvaneLayer::MakeWrapped(animation);
  rig.root->SetChild("anim", node);
  rig.root->Commit();
  // From here on, the tree holds the only references to the animation.
  animation.reset();
  // A replaced frame is let go once no generation shows it.
  auto back = std::dynamic_pointer_cast<CAnimationLayer>(node->GetWritableHolder());
  // Replaces the frame at time 100, with its image and mask, in the back clone only.
  back->AddFrame(100, LayerWith("pic.img"));
  EXPECT_TRUE(InUse("other.img")) << "the front generation still shows it";
  // The commit drops the old front, which was the last holder of the replaced frame, so that
  // frame's image and mask are released.
  rig.root->Commit();
  EXPECT_FALSE(InUse("other.img"));
  EXPECT_FALSE(InUse("mask.img"));
  EXPECT_TRUE(InUse("pic.img"));

  // Drops the test's reference to the clone, which is now the front, so the tree alone holds it.
  back.reset();
  rig.root->SetChild("anim", nullptr);
  rig.root->Commit();
  node.reset();
  EXPECT_TRUE(cache->GetInUse().empty());
}

TEST_F(SurfaceLeaseTest, MasksThatDoNotFitAreIgnored) {
  files->Add("big.img", "0");
  auto layer = rig.NewLayer(4, 4);
  layer->SetSurface(LoadLeasedSurface(cache, "pic.img"));
  // A 5 x 4 mask does not match the 4 x 4 image.
  layer->SetMask(testing::SolidImage(5, 4, 0, kPixelFormat8));
  EXPECT_FALSE(layer->GetMask()) << "size differs";
  layer->SetMask(testing::SolidImage(4, 4, 0, kPixelFormatArgb));
  EXPECT_FALSE(layer->GetMask()) << "not 8-bit";
  layer->SetMask(testing::SolidImage(4, 4, 0, kPixelFormat8));
  ASSERT_TRUE(layer->GetMask());
  layer->SetMask(nullptr);
  EXPECT_FALSE(layer->GetMask()) << "an empty mask removes it";
  auto grey = rig.NewLayer();
  grey->SetSurface(testing::SolidImage(4, 4, 0, kPixelFormat8));
  grey->SetMask(testing::SolidImage(4, 4, 0, kPixelFormat8));
  EXPECT_FALSE(grey->GetMask()) << "an 8-bit image takes no mask";
  // A file that was never added loads as an empty surface.
  EXPECT_FALSE(LoadLeasedSurface(cache, "missing.img"));
}

}  // namespace
}  // namespace corvane

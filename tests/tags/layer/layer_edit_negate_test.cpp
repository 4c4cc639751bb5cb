// lyedit's colour inversion against ImageMagick's: the fixture pair was made
// by "convert in.png -channel RGB -negate out.png" (make_negate_fixture.sh).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tags/layer/layer_tags_fixture.h"

namespace corvane::testing {
namespace {

std::string ReadNegateFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/tags/layer/fixtures/negate/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LayerEditNegateTest : public LayerTagsTest {
 protected:
  void SetUp() override {
    LayerTagsTest::SetUp();
    game.Write("in.png", ReadNegateFixture("in.png"));
    game.Write("out.png", ReadNegateFixture("out.png"));
  }
  // Every pixel of the two layers' images must be equal (and there must be some).
  void ExpectSamePixels(const std::string& path, const std::string& reference) {
    CCorvaneLayer* a = Node(path);
    CCorvaneLayer* b = Node(reference);
    ASSERT_TRUE(a && a->GetSurface() && b && b->GetSurface());
    ASSERT_EQ(a->GetSurface()->GetWidth(), 4);
    ASSERT_EQ(a->GetSurface()->GetHeight(), 2);
    ASSERT_EQ(b->GetSurface()->GetWidth(), 4);
    ASSERT_EQ(b->GetSurface()->GetHeight(), 2);
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(ImagePixel(path, x, y), ImagePixel(reference, x, y)) << "pixel " << x << "," << y;
  }
};

TEST_F(LayerEditNegateTest, NegativeMatchesImageMagicksNegateExactly) {
  Boot("[lyc id=n file=in][lyedit id=n mode=negative][lyc id=ref file=out][stop]\n");
  ExpectSamePixels("n", "ref");
  // Half-transparent colour keeps its straight (not premultiplied) value.
  EXPECT_EQ(ImagePixel("n", 2, 0), 0x80EF7F0F);
  EXPECT_EQ(ImagePixel("n", 3, 1), 0x10FE0180);
}

TEST_F(LayerEditNegateTest, NegativeTwiceGivesBackTheImage) {
  // The image must not share the cache entry with the reference: load it
  // under another name.
  game.Write("copy.png", ReadNegateFixture("in.png"));
  Boot("[lyc id=n file=copy][lyedit id=n mode=negative][lyedit id=n mode=negative][lyc id=ref file=in][stop]\n");
  ExpectSamePixels("n", "ref");
}

}  // namespace
}  // namespace corvane::testing

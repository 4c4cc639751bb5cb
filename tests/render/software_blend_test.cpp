#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/software_renderer.h"
#include "render/software_test_support.h"
#include "base/memory_file.h"
#include "graphics/png.h"

namespace corvane {
namespace {

using testing::CSoftwareRig;
using testing::ImageOf;
using testing::PixelAt;
using testing::Rgb;

enum class EKind { kOpaque, kAlpha, kMasked };

const char* KindName(EKind kind) {
  return kind == EKind::kOpaque ? "opaque" : kind == EKind::kAlpha ? "alpha" : "masked";
}

// One colour channel after blending, straight from the renderer's blend
// table. A is the pixel's alpha (after the mask); hasAlpha selects the
// straight-alpha column.
int32_t ExpectedChannel(int32_t mode, int32_t a, bool hasAlpha, int32_t A, int32_t S, int32_t D) {
  auto cap = [](int32_t v) { return v > 255 ? 255 : v; };
  if (hasAlpha && A == 0) return D;
  bool full = a == 255;
  switch (mode) {
    case 0:
      if (hasAlpha) return full ? D + (((S - D) * A) >> 8) : D + ((((a * (S - D)) >> 8) * A) >> 8);
      return full ? S : D + ((a * (S - D)) >> 8);
    case 1:
      if (hasAlpha) return full ? cap(D + S * A / 256) : cap(D + ((((a * S) >> 8) * A) >> 8));
      return full ? cap(D + S) : cap(D + ((a * S) >> 8));
    case 2:
      if (hasAlpha)
        return full ? (D * (255 - (((255 - S) * A) >> 8))) >> 8
                    : (D * (255 - ((((a * (255 - S)) >> 8) * A) >> 8))) >> 8;
      return full ? (D * S) >> 8 : (D * (255 - ((a * (255 - S)) >> 8))) >> 8;
    case 4: {
      if (full) {
        int32_t T = hasAlpha ? S * A / 256 : S;
        return cap(D + T - T * D / 256);
      }
      int32_t T = hasAlpha ? ((((a * S) >> 8) * A) >> 8) : (a * S) >> 8;
      return cap(D + T - ((T * D) >> 8));
    }
  }
  return -1;
}

struct CPair {
  uint32_t source;
  uint32_t destination;
  uint8_t mask;
};

// Source and destination pairs chosen for the formulas' corners: half
// alpha, fully transparent, opaque white (multiply must not keep D as is),
// alpha 1, saturating sums, black on black and a near-neutral grey.
const std::vector<CPair> kPairs = {
    {0x80C86432u, 0xFF3264C8u, 255}, {0x00FFFFFFu, 0xFF808080u, 200}, {0xFFFFFFFFu, 0xFFC8C8C8u, 128},
    {0x01000000u, 0xFFFFFFFFu, 255}, {0xC0F0E0D0u, 0xFFF0F0F0u, 77},  {0x40000000u, 0xFF000000u, 0},
    {0xFF7F7F7Fu, 0x80010203u, 1},
};

// Every mode x layer alpha x image kind, each pair drawn as one pixel of a
// row-shaped image over a back buffer holding the destinations.
TEST(SoftwareBlendTest, MatchesTheBlendTableExactly) {
  const int32_t count = static_cast<int32_t>(kPairs.size());
  for (int32_t mode : {0, 1, 2, 4}) {
    for (int32_t alpha : {255, 128}) {
      for (EKind kind : {EKind::kOpaque, EKind::kAlpha, EKind::kMasked}) {
        SCOPED_TRACE(std::string("mode ") + std::to_string(mode) + " alpha " + std::to_string(alpha) + " " +
                     KindName(kind));
        CSoftwareRig rig(count, 1);
        std::vector<uint32_t> sources;
        std::vector<uint32_t> masks;
        for (const CPair& p : kPairs) {
          sources.push_back(p.source);
          masks.push_back(p.mask);
          testing::SetPixel(rig.renderer->GetBackBuffer(), static_cast<int32_t>(masks.size()) - 1, 0,
                            p.destination);
        }
        int format = kind == EKind::kOpaque ? kPixelFormatRgb : kPixelFormatArgb;
        auto layer = rig.NewLayer(ImageOf(count, 1, format, sources));
        if (kind == EKind::kMasked) layer->SetMask(ImageOf(count, 1, kPixelFormat8, masks));
        layer->SetLayerMode(mode);
        layer->SetAlpha(alpha);
        rig.DrawPass(*layer);
        for (int32_t i = 0; i < count; ++i) {
          const CPair& p = kPairs[static_cast<size_t>(i)];
          bool hasAlpha = kind != EKind::kOpaque;
          int32_t A = static_cast<int32_t>(p.source >> 24);
          if (kind == EKind::kMasked) A = static_cast<int32_t>(std::lround(A * p.mask / 255.0));
          uint32_t expected = 0;
          for (int shift : {0, 8, 16}) {
            int32_t c = ExpectedChannel(mode, alpha, hasAlpha, A, (p.source >> shift) & 0xFF,
                                        (p.destination >> shift) & 0xFF);
            expected |= static_cast<uint32_t>(c) << shift;
          }
          // Only the opaque copy writes the destination's alpha byte.
          bool copiesAll = mode == 0 && alpha == 255 && kind == EKind::kOpaque;
          expected |= (copiesAll ? p.source : p.destination) & 0xFF000000u;
          EXPECT_EQ(rig.At(i, 0), expected) << "pair " << i;
        }
      }
    }
  }
}

// Colour key: the source alpha is not used; pixels of the key colour are
// skipped, all others drawn as if opaque.
TEST(SoftwareBlendTest, ColorKeySkipsTheKeyAndIgnoresAlpha) {
  const uint32_t key = 0x102030u;
  const std::vector<uint32_t> sources = {0x00102030u, 0xFF102030u, 0x00C86432u, 0x80FFFFFFu};
  const uint32_t destination = 0xFF3264C8u;
  for (int32_t alpha : {255, 128}) {
    for (int format : {kPixelFormatRgb, kPixelFormatArgb}) {
      SCOPED_TRACE("alpha " + std::to_string(alpha) + " format " + std::to_string(format));
      CSoftwareRig rig(4, 1);
      rig.Paint(destination);
      auto image = ImageOf(4, 1, format, sources);
      auto layer = rig.NewLayer(image);
      layer->SetLayerMode(kLayerModeColorKey);
      layer->SetColorKey(static_cast<int32_t>(key));
      layer->SetAlpha(alpha);
      rig.DrawPass(*layer);
      for (int32_t i = 0; i < 4; ++i) {
        uint32_t s = sources[static_cast<size_t>(i)];
        uint32_t expected = destination;
        if (Rgb(s) != key) {
          expected = 0xFF000000u;
          for (int shift : {0, 8, 16}) {
            int32_t S = (s >> shift) & 0xFF;
            int32_t D = (destination >> shift) & 0xFF;
            int32_t c = alpha == 255 ? S : D + ((alpha * (S - D)) >> 8);
            expected |= static_cast<uint32_t>(c) << shift;
          }
        }
        EXPECT_EQ(rig.At(i, 0), expected) << "pixel " << i;
      }
      // The image is shared through the surface cache: keying must not
      // rewrite it.
      for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(*image, i, 0), sources[static_cast<size_t>(i)]);
    }
  }
}

// Multiply at half opacity follows D x (255 - ...) >> 8 to the letter: over
// an opaque white pixel the destination loses one step, and transparent
// pixels leave it untouched.
TEST(SoftwareBlendTest, HalfMultiplyOverWhiteFollowsTheFormula) {
  CSoftwareRig rig(2, 1);
  rig.Paint(0xFFC8C8C8u);
  auto layer = rig.NewLayer(ImageOf(2, 1, kPixelFormatArgb, {0xFFFFFFFFu, 0x00000000u}));
  layer->SetLayerMode(kLayerModeMultiply);
  layer->SetAlpha(128);
  rig.DrawPass(*layer);
  EXPECT_EQ(rig.At(0, 0), 0xFFC7C7C7u);
  EXPECT_EQ(rig.At(1, 0), 0xFFC8C8C8u);
}

std::shared_ptr<CSurface> LoadFixture(const std::string& name) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/render/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto surface = std::make_shared<CSurface>();
  CMemoryFile file(std::make_shared<const std::string>(bytes), name);
  EXPECT_FALSE(CPng().Load(*surface, file)) << name;
  return surface;
}

// The four modes a picture tool also has agree with ImageMagick's
// composition of the same files (made by fixtures/make_blend_fixtures.sh)
// to within two steps per channel.
TEST(SoftwareBlendTest, AgreesWithImageMagickAtFullOpacity) {
  struct CCase {
    int32_t mode;
    const char* file;
  };
  const CCase cases[] = {{kLayerModeNormal, "blend_over.png"},
                         {kLayerModeAdd, "blend_plus.png"},
                         {kLayerModeMultiply, "blend_multiply.png"},
                         {kLayerModeScreen, "blend_screen.png"}};
  auto background = LoadFixture("blend_background.png");
  auto sprite = LoadFixture("blend_sprite.png");
  ASSERT_EQ(sprite->GetFormat(), kPixelFormatArgb);
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.file);
    auto expected = LoadFixture(c.file);
    CSoftwareRig rig(background->GetWidth(), background->GetHeight());
    rig.DrawPass(*rig.NewLayer(background));
    auto layer = rig.NewLayer(sprite);
    layer->SetLayerMode(c.mode);
    rig.DrawPass(*layer);
    int worst = 0;
    for (int32_t y = 0; y < expected->GetHeight(); ++y) {
      for (int32_t x = 0; x < expected->GetWidth(); ++x) {
        uint32_t got = rig.At(x, y);
        uint32_t want = PixelAt(*expected, x, y);
        for (int shift : {0, 8, 16})
          worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                           static_cast<int>((want >> shift) & 0xFF)));
      }
    }
    EXPECT_LE(worst, 2);
  }
}

}  // namespace
}  // namespace corvane

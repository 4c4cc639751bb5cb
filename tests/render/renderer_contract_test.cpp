// The renderer contract: what every renderer the program can register by
// name must do, run over each name of RendererNames() that can start here.
// Each renderer is registered the way the runner does it
// (RegisterRenderer) and driven through the registry, as the engine does:
// size after Init and Resize, a frame of RenderStart / Clear / RenderEnd,
// an image drawn in every layer mode, render targets drawn into, read back
// and drawn to the screen, and a lost device brought back where the
// renderer has one. "gl" runs only when the build has the GL backend and
// an OpenGL 3.3 context can be made on SDL's offscreen driver; "null" draws
// nothing, so its captures are always an opaque black screen.
//
// Renderer-specific checks stay in their own files (software_*_test.cpp,
// gpu_renderer_test.cpp, gpu_gl_renderer_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/image_layer.h"
#include "graphics/pixel_format.h"
#include "render/renderer_registry.h"
#include "render/renderer_setup.h"
#include "render/software_surface.h"
#include "text/font_renderer.h"
#include "text/system_font.h"
#include "text/text_block.h"
#include "text/text_char.h"
#include "text/text_line.h"
#include "text/text_renderer.h"

#ifdef CORVANE_HAVE_GL_BACKEND
#include "render/gpu_gl_test_support.h"
#endif

namespace corvane {
namespace {

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 24;
constexpr uint32_t kBlack = 0xFF000000u;
// Every channel may be this far from the exact value: the GPU and the
// software renderer round blends differently.
constexpr int kTolerance = 2;

// A device that can be made to lose its render targets, around the
// platform's own: the way to test recovery on a device that never loses
// anything by itself (OpenGL).
class CLosableGpuDevice : public IGpuDevice {
 public:
  explicit CLosableGpuDevice(std::unique_ptr<IGpuDevice> inner) : inner(std::move(inner)) {}

  bool lost = false;
  bool failReset = false;
  int resets = 0;

  bool Open(int32_t width, int32_t height) override { return inner->Open(width, height); }
  bool Resize(int32_t width, int32_t height) override { return inner->Resize(width, height); }
  bool NeedsPowerOfTwo() const override { return inner->NeedsPowerOfTwo(); }
  bool IsLost() const override { return lost || inner->IsLost(); }
  bool Reset() override {
    ++resets;
    if (failReset || inner->Reset()) return true;
    lost = false;
    return false;
  }
  GpuTexture CreateTexture(int32_t width, int32_t height, int format, bool renderTarget) override {
    return inner->CreateTexture(width, height, format, renderTarget);
  }
  void DestroyTexture(GpuTexture texture) override { inner->DestroyTexture(texture); }
  void UploadTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels,
                     size_t pitch) override {
    inner->UploadTexture(texture, x, y, width, height, pixels, pitch);
  }
  void BeginFrame() override { inner->BeginFrame(); }
  void SetRenderTarget(GpuTexture target) override { inner->SetRenderTarget(target); }
  void Clear(uint32_t argb) override { inner->Clear(argb); }
  void DrawQuad(const CGpuQuad& quad) override { inner->DrawQuad(quad); }
  bool ReadPixels(GpuTexture source, int32_t width, int32_t height, uint8_t* out, size_t pitch) override {
    return inner->ReadPixels(source, width, height, out, pitch);
  }
  void Present() override { inner->Present(); }

 private:
  std::unique_ptr<IGpuDevice> inner;
};

// One renderer, registered by name into a registry of its own and started.
class CContractRig {
 public:
  // Empty: ready. Otherwise why this renderer cannot start here.
  std::string Open(const std::string& name, int32_t width, int32_t height) {
    CRendererParts parts;
#ifdef CORVANE_HAVE_GL_BACKEND
    if (name == kGlRendererName) {
      if (std::string reason = glWindow.Open(width, height); !reason.empty()) return reason;
      parts.gpuDevice = [this]() -> std::unique_ptr<IGpuDevice> {
        auto device = glWindow.CreateDevice();
        if (!device) return nullptr;
        auto wrapped = std::make_unique<CLosableGpuDevice>(std::move(device));
        losable = wrapped.get();
        return wrapped;
      };
    }
#endif
    if (RegisterRenderer(*registry, name, parts)) return "the platform cannot make " + name + " here";
    if (registry->Init(width, height)) return name + " does not start";
    if (registry->GetActiveName() != name) return "another renderer started: " + registry->GetActiveName();
    return {};
  }

  ~CContractRig() {
    // The renderers (and the GL device) go before the window they draw in.
    losable = nullptr;
    registry.reset();
  }

#ifdef CORVANE_HAVE_GL_BACKEND
  testing::CGlWindow glWindow;
#endif
  std::unique_ptr<CGraphicRenderer> registry = std::make_unique<CGraphicRenderer>();
  // The device under the renderer, where it has one that can be lost.
  CLosableGpuDevice* losable = nullptr;
};

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected) {
  bool near = Channel(actual, 24) == Channel(expected, 24);
  for (int shift = 0; shift < 24; shift += 8)
    near = near && std::abs(static_cast<int>(Channel(actual, shift)) - static_cast<int>(Channel(expected, shift))) <=
                       kTolerance;
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
}

// The colour a layer mode gives for an opaque source s over an opaque
// destination d at the layer opacity alpha, exactly.
uint32_t Blend(int32_t mode, uint32_t d, uint32_t s, int32_t alpha) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double dc = Channel(d, shift);
    const double sc = Channel(s, shift);
    double v = 0;
    switch (mode) {
      case kLayerModeAdd: v = std::min(255.0, dc + sc); break;
      case kLayerModeMultiply: v = dc * sc / 255.0; break;
      case kLayerModeScreen: v = dc + sc - dc * sc / 255.0; break;
      default: v = sc; break;  // normal and colour key
    }
    v = dc + (v - dc) * alpha / 255.0;
    out |= static_cast<uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

class RendererContractTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string reason = rig.Open(GetParam(), kWidth, kHeight);
    if (!reason.empty()) GTEST_SKIP() << GetParam() << ": " << reason;
  }

  CGraphicRenderer& Renderer() { return *rig.registry; }
  // Whether what is drawn shows in captures and render targets ("null"
  // draws nothing).
  bool DrawsPixels() const { return GetParam() != kNullRendererName; }
  // What a capture shows where the renderer was asked to draw drawn.
  uint32_t Shown(uint32_t drawn) const { return DrawsPixels() ? drawn : kBlack; }

  std::shared_ptr<ISurface> Image(int32_t width, int32_t height, int format, uint32_t argb, int flags = 0) {
    auto surface = Renderer().GetSurfaceFactory()->Create();
    EXPECT_FALSE(surface->Init(width, height, format, flags));
    surface->Lock();
    surface->Fill(argb);
    surface->Unlock();
    return surface;
  }

  std::shared_ptr<CLayer> Layer(std::shared_ptr<ISurface> image, int32_t left, int32_t top) {
    auto layer = std::dynamic_pointer_cast<CLayer>(Renderer().GetLayerFactory()->Create());
    EXPECT_NE(layer, nullptr);
    layer->SetSurface(std::move(image));
    layer->SetLeft(left);
    layer->SetTop(top);
    return layer;
  }

  std::unique_ptr<CSurface> Shot() {
    auto shot = std::make_unique<CSurface>();
    Renderer().Capture(*shot);
    return shot;
  }

  static uint32_t At(ISurface& surface, int32_t x, int32_t y) {
    return static_cast<uint32_t>(surface.GetPixel(CPoint(x, y)));
  }

  CContractRig rig;
};

TEST_P(RendererContractTest, InitAndResizeReportTheSize) {
  EXPECT_EQ(Renderer().GetWidth(), kWidth);
  EXPECT_EQ(Renderer().GetHeight(), kHeight);
  EXPECT_EQ(Renderer().GetRenderTarget(), nullptr);
  EXPECT_EQ(Renderer().IsSoftware(), GetParam() != kGlRendererName);

  EXPECT_FALSE(Renderer().Resize(40, 20));
  EXPECT_EQ(Renderer().GetWidth(), 40);
  EXPECT_EQ(Renderer().GetHeight(), 20);
  auto shot = Shot();
  EXPECT_EQ(shot->GetWidth(), 40);
  EXPECT_EQ(shot->GetHeight(), 20);

  // A size that cannot be had keeps the old one.
  EXPECT_TRUE(Renderer().Resize(0, 20));
  EXPECT_TRUE(Renderer().Resize(40, -1));
  EXPECT_EQ(Renderer().GetWidth(), 40);
  EXPECT_EQ(Renderer().GetHeight(), 20);
}

// A frame that is only cleared captures as an opaque black screen of the
// renderer's size, whatever the frame before it showed.
TEST_P(RendererContractTest, ClearedFrameCapturesBlack) {
  auto background = Layer(Image(kWidth, kHeight, kPixelFormatRgb, 0xFF336699u), 0, 0);
  Renderer().RenderStart();
  Renderer().Clear();
  background->Draw(CMatrix2D(), 255.0f);
  Renderer().RenderEnd();
  EXPECT_TRUE(PixelNear(At(*Shot(), 5, 5), Shown(0xFF336699u)));

  auto target = Image(4, 4, kPixelFormatArgb, 0, kSurfaceRenderTarget);
  Renderer().RenderStart();
  Renderer().SetRenderTarget(target.get());
  Renderer().Clear();
  EXPECT_EQ(Renderer().GetRenderTarget(), nullptr);  // Clear targets the screen
  Renderer().RenderEnd();

  auto shot = Shot();
  ASSERT_EQ(shot->GetFormat(), kPixelFormatRgb);
  ASSERT_EQ(shot->GetWidth(), kWidth);
  ASSERT_EQ(shot->GetHeight(), kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) ASSERT_EQ(At(*shot, x, y), kBlack) << x << "," << y;
}

struct CModeCase {
  const char* name;
  int32_t mode;
  int32_t alpha;
};

// A small opaque image over an opaque background in each layer mode; the
// pixels around it keep the background. Colour key: pixels of the key
// colour leave the background, the others are drawn whole.
TEST_P(RendererContractTest, EachLayerModeGivesItsPixels) {
  const uint32_t background = 0xFF604020u;
  const uint32_t sprite = 0xFF40C0E0u;
  const uint32_t key = 0x102030u;
  const CModeCase cases[] = {
      {"normal", kLayerModeNormal, 255}, {"add", kLayerModeAdd, 255},
      {"multiply", kLayerModeMultiply, 255}, {"colour key", kLayerModeColorKey, 255},
      {"screen", kLayerModeScreen, 255}, {"normal at half opacity", kLayerModeNormal, 128},
  };
  auto back = Layer(Image(kWidth, kHeight, kPixelFormatRgb, background), 0, 0);
  for (const CModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Two columns of the sprite colour, then one of the key colour.
    auto image = Image(3, 2, kPixelFormatRgb, sprite);
    image->Lock();
    const uint32_t keyed = 0xFF000000u | key;
    for (int32_t y = 0; y < 2; ++y) std::memcpy(image->GetLine(y) + 8, &keyed, 4);
    image->Unlock();
    auto layer = Layer(image, 5, 3);
    layer->SetLayerMode(c.mode);
    layer->SetAlpha(c.alpha);
    if (c.mode == kLayerModeColorKey) layer->SetColorKey(static_cast<int32_t>(key));

    Renderer().RenderStart();
    Renderer().Clear();
    back->Draw(CMatrix2D(), 255.0f);
    layer->Draw(CMatrix2D(), 255.0f);
    Renderer().RenderEnd();
    auto shot = Shot();

    const uint32_t drawn = Blend(c.mode, background, sprite, c.alpha);
    EXPECT_TRUE(PixelNear(At(*shot, 5, 3), Shown(drawn)));
    EXPECT_TRUE(PixelNear(At(*shot, 6, 4), Shown(drawn)));
    const uint32_t third =
        c.mode == kLayerModeColorKey ? background : Blend(c.mode, background, 0xFF000000u | key, c.alpha);
    EXPECT_TRUE(PixelNear(At(*shot, 7, 4), Shown(third)));
    const CPoint around[] = {CPoint(4, 3), CPoint(8, 3), CPoint(5, 2), CPoint(5, 5), CPoint(0, 0),
                             CPoint(kWidth - 1, kHeight - 1)};
    for (const CPoint& p : around)
      EXPECT_TRUE(PixelNear(static_cast<uint32_t>(shot->GetPixel(p)), Shown(background)))
          << p.GetX() << "," << p.GetY();
  }
}

// Draws go into a render-target surface until the screen is targeted again;
// the surface reads back what was drawn and can be drawn to the screen.
TEST_P(RendererContractTest, RenderTargetsAreDrawnIntoReadBackAndShown) {
  const uint32_t green = 0xFF00FF00u;
  auto target = Image(8, 4, kPixelFormatArgb, 0, kSurfaceRenderTarget);
  auto sprite = Layer(Image(2, 2, kPixelFormatRgb, green), 1, 1);
  Renderer().RenderStart();
  Renderer().Clear();
  Renderer().SetRenderTarget(target.get());
  EXPECT_EQ(Renderer().GetRenderTarget(), target.get());
  sprite->Draw(CMatrix2D(), 255.0f);
  Renderer().SetRenderTarget(nullptr);
  EXPECT_EQ(Renderer().GetRenderTarget(), nullptr);

  target->Lock();
  EXPECT_EQ(At(*target, 1, 1), DrawsPixels() ? green : 0u);
  EXPECT_EQ(At(*target, 2, 2), DrawsPixels() ? green : 0u);
  EXPECT_EQ(At(*target, 0, 0), 0u);
  EXPECT_EQ(At(*target, 3, 1), 0u);
  target->Unlock();

  auto shown = Layer(target, 10, 20);
  shown->Draw(CMatrix2D(), 255.0f);
  Renderer().RenderEnd();
  auto shot = Shot();
  // Drawn as an image with alpha, whose blend may round an opaque pixel.
  EXPECT_TRUE(PixelNear(At(*shot, 11, 21), Shown(green)));
  EXPECT_TRUE(PixelNear(At(*shot, 12, 22), Shown(green)));
  EXPECT_EQ(At(*shot, 10, 20), kBlack);
  // The screen never received the sprite itself.
  EXPECT_EQ(At(*shot, 1, 1), kBlack);
}

// A device that loses its render targets: frames are skipped (and capture
// black) while it cannot be reset; once it is, render targets keep their
// size and format but not their pixels, and drawing goes on as before.
TEST_P(RendererContractTest, LostDeviceComesBack) {
  if (!rig.losable) GTEST_SKIP() << GetParam() << " has no device to lose";
  const uint32_t red = 0xFFFF0000u;
  auto target = Image(8, 4, kPixelFormatArgb, 0, kSurfaceRenderTarget);
  auto sprite = Layer(Image(2, 2, kPixelFormatRgb, red), 1, 1);
  auto shown = Layer(target, 10, 20);
  auto frame = [&] {
    Renderer().RenderStart();
    Renderer().Clear();
    Renderer().SetRenderTarget(target.get());
    sprite->Draw(CMatrix2D(), 255.0f);
    Renderer().SetRenderTarget(nullptr);
    shown->Draw(CMatrix2D(), 255.0f);
    Renderer().RenderEnd();
  };
  frame();
  EXPECT_TRUE(PixelNear(At(*Shot(), 11, 21), red));

  rig.losable->lost = true;
  rig.losable->failReset = true;
  frame();
  EXPECT_GE(rig.losable->resets, 1);
  EXPECT_EQ(At(*Shot(), 11, 21), kBlack);

  rig.losable->failReset = false;
  Renderer().RenderStart();
  EXPECT_FALSE(rig.losable->lost);
  EXPECT_EQ(target->GetWidth(), 8);
  EXPECT_EQ(target->GetHeight(), 4);
  EXPECT_EQ(target->GetFormat(), kPixelFormatArgb);
  target->Lock();
  EXPECT_EQ(At(*target, 1, 1), 0u);  // what was drawn into it went with the device
  target->Unlock();
  Renderer().RenderEnd();

  frame();
  auto shot = Shot();
  EXPECT_TRUE(PixelNear(At(*shot, 11, 21), red));
  EXPECT_EQ(At(*shot, 10, 20), kBlack);
  target->Lock();
  EXPECT_EQ(At(*target, 2, 2), red);
  target->Unlock();
}

// Text is drawn from the glyph atlas like any layer: every character shows
// its cell blended over what is below by the cell's own alpha. The expected
// picture is made here from the cells themselves, so every renderer is held
// to the same text within the tolerance.
TEST_P(RendererContractTest, TextShowsItsGlyphCells) {
  const uint32_t background = 0xFF604020u;
  CGlyphCache cache;
  auto fonts = std::make_shared<CFontRenderer>(std::vector<std::shared_ptr<CFont>>{std::make_shared<CSystemFont>()},
                                               Renderer().GetSurfaceFactory(), &cache);
  CTextRenderer text(fonts, Renderer().GetLayerFactory());
  text.SetCharset(0);
  CTextRenderer::CProperty property;
  property.face = "IPAGothic";
  property.size = 16;
  property.rubysize = 0;
  property.style = kTextStyleShadow;
  property.color = 0xFFE080;
  text.SetProperty(property);
  ASSERT_GT(text.Print("\x8a\xbf" "A"), 0);  // 漢A
  auto back = Layer(Image(kWidth, kHeight, kPixelFormatRgb, background), 0, 0);

  Renderer().RenderStart();
  Renderer().Clear();
  back->Draw(CMatrix2D(), 255.0f);
  text.Draw(CMatrix2D(), 255.0f);
  Renderer().RenderEnd();
  auto shot = Shot();

  std::vector<uint32_t> expected(kWidth * kHeight, background);
  int inked = 0;
  for (const auto& line : text.GetLines())
    for (const auto& block : line->blocks)
      for (const auto& character : block->chars) {
        ASSERT_NE(character->Glyph(), nullptr);
        const CRect cell = character->Glyph()->GetClip();
        ISurface& page = *character->Glyph()->GetSurface();
        page.Lock();
        for (int32_t y = 0; y < cell.GetHeight(); ++y)
          for (int32_t x = 0; x < cell.GetWidth(); ++x) {
            const int32_t sx = line->GetX() + block->x + character->x + x;
            const int32_t sy = line->GetY() + block->y + character->y + y;
            if (sx >= kWidth || sy >= kHeight) continue;
            const uint32_t s = static_cast<uint32_t>(page.GetPixel(CPoint(cell.GetX() + x, cell.GetY() + y)));
            const int32_t a = static_cast<int32_t>(s >> 24);
            if (a > 0) ++inked;
            expected[sy * kWidth + sx] = Blend(kLayerModeNormal, background, s | 0xFF000000u, a);
          }
        page.Unlock();
      }
  ASSERT_GT(inked, 40) << "the characters have ink";
  int off = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if (!PixelNear(At(*shot, x, y), Shown(expected[y * kWidth + x])) && ++off <= 5)
        ADD_FAILURE() << x << "," << y << ": " << PixelNear(At(*shot, x, y), Shown(expected[y * kWidth + x])).message();
  EXPECT_EQ(off, 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, RendererContractTest, ::testing::ValuesIn(RendererNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace corvane

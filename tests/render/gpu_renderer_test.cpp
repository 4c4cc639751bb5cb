// The GPU renderer's decisions, seen through a device that only records:
// texture sizes, quad corners and coordinates, blend state per mode,
// filtering, colour keys, render targets across a lost device, captures.
#include "render/gpu_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "render/gpu_surface.h"
#include "display/image_layer.h"
#include "render/recording_gpu_device.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

// Texture coordinates are fractions such as 100/128, so they are compared within this tolerance
// rather than exactly.
constexpr float kTexEpsilon = 1e-6f;

// Each test drives a real CGpuRenderer over a CRecordingGpuDevice. The test and the device share
// one CGpuDeviceRecord, so the test can read every texture, quad, clear and present the renderer
// produced.
class GpuRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }

  // Builds a new renderer and factory over the same record. Tests that change device settings in
  // the record call this again so a freshly initialised renderer sees them. Init, like Resize and
  // surface Init, returns false on success and true on failure.
  void Open(int32_t width = 640, int32_t height = 480) {
    renderer = std::make_shared<CGpuRenderer>(std::make_unique<CRecordingGpuDevice>(record));
    factory = std::make_unique<CGpuSurfaceFactory>(renderer);
    ASSERT_FALSE(renderer->Init(width, height));
  }

  // Makes a surface through the GPU factory and fills it with argb between Lock and Unlock. That
  // unlock marks the whole surface for upload on its first draw.
  std::shared_ptr<ISurface> Image(int32_t width, int32_t height, int format, uint32_t argb = 0xFF336699u,
                                  int flags = 0) {
    auto surface = factory->Create();
    EXPECT_FALSE(surface->Init(width, height, format, flags));
    surface->Lock();
    surface->Fill(argb);
    surface->Unlock();
    return surface;
  }

  // The layer gets the fixture's renderer and a null second argument.
  std::shared_ptr<CLayer> Layer(std::shared_ptr<ISurface> image) {
    auto layer = std::make_shared<CLayer>(renderer, nullptr);
    layer->SetSurface(std::move(image));
    return layer;
  }

  // Draws one layer in its own frame and returns its quad.
  CGpuQuad DrawOne(CLayer& layer, const CMatrix2D& matrix = CMatrix2D(), float alpha = 255.0f) {
    // Clearing first makes the single expected quad this frame's own, not one left over from an
    // earlier draw.
    record->quads.clear();
    renderer->RenderStart();
    renderer->DrawLayer(layer, matrix, alpha, 0);
    renderer->RenderEnd();
    EXPECT_EQ(record->quads.size(), 1u);
    // An empty record yields a default quad, so a failed count check does not also read past the
    // end of the vector.
    return record->quads.empty() ? CGpuQuad{} : record->quads.back();
  }

  // Initialised before SetUp runs, so the device created in Open already holds this record.
  std::shared_ptr<CGpuDeviceRecord> record = std::make_shared<CGpuDeviceRecord>();
  std::shared_ptr<CGpuRenderer> renderer;
  std::unique_ptr<CGpuSurfaceFactory> factory;
};

// With power-of-two textures a side rounds up, with 2 as the smallest: 1 becomes 2, 65 becomes
// 128, 16384 stays. Without them the side is returned unchanged, even 1.
TEST(GpuTextureSideTest, PowerOfTwoRoundsUpFromTwo) {
  struct Case {
    int32_t side;
    bool powerOfTwo;
    int32_t expected;
  };
  const Case cases[] = {{1, true, 2},     {2, true, 2},         {3, true, 4},      {64, true, 64}, {65, true, 128},
                        {100, true, 128}, {16384, true, 16384}, {100, false, 100}, {1, false, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(GpuTextureSide(c.side, c.powerOfTwo), c.expected) << c.side << " pow2=" << c.powerOfTwo;
}

TEST_F(GpuRendererTest, PowerOfTwoTextureAndCoordinatesOverTheTextureSize) {
  // The setting only counts once the renderer is reopened.
  record->powerOfTwo = true;
  Open();
  auto image = Image(100, 60, kPixelFormatArgb);
  auto& gpu = dynamic_cast<CGpuSurface&>(*image);
  EXPECT_EQ(gpu.GetTextureWidth(), 128);
  EXPECT_EQ(gpu.GetTextureHeight(), 64);
  auto layer = Layer(image);
  // This matrix only translates, by (5, 7), so the 100x60 image spans x 5..105 and y 7..67.
  CGpuQuad quad = DrawOne(*layer, CMatrix2D(1, 0, 5, 0, 1, 7));
  const CRecordedTexture& texture = record->textures.at(quad.texture);
  EXPECT_EQ(texture.width, 128);
  EXPECT_EQ(texture.height, 64);
  // Only the image's 100x60 texels are uploaded; the rest of the 128x64 texture is padding.
  EXPECT_EQ(texture.uploadWidth, 100);
  EXPECT_EQ(texture.uploadHeight, 60);
  // Fan order: top-left, top-right, bottom-right, bottom-left.
  const float xs[4] = {5, 105, 105, 5}, ys[4] = {7, 7, 67, 67};
  // At the right edge u is 100/128 = 0.78125 and at the bottom v is 60/64, so the padding is never
  // sampled.
  const float us[4] = {0, 100.0f / 128, 100.0f / 128, 0}, vs[4] = {0, 0, 60.0f / 64, 60.0f / 64};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quad.corners[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(quad.corners[i].y, ys[i]) << i;
    EXPECT_NEAR(quad.corners[i].u, us[i], kTexEpsilon) << i;
    EXPECT_NEAR(quad.corners[i].v, vs[i], kTexEpsilon) << i;
  }
}

TEST_F(GpuRendererTest, ClipSelectsTheSourceRectangleAndMaskFollowsItsOwnTexture) {
  record->powerOfTwo = true;
  Open();
  auto image = Image(100, 60, kPixelFormatRgb);
  auto mask = Image(100, 60, kPixelFormat8, 0x80);
  auto layer = Layer(image);
  layer->SetMask(mask);
  ASSERT_EQ(layer->GetMask(), mask);
  // The clip is taken as x, y, width, height: it selects columns 10..40 and rows 20..60 of the
  // image.
  layer->SetClip(CRect(10, 20, 30, 40, true));
  CGpuQuad quad = DrawOne(*layer);
  ASSERT_NE(quad.mask, kNoGpuTexture);
  EXPECT_EQ(record->textures.at(quad.mask).format, kPixelFormat8);
  // Layer space starts at the clip origin; texture space at the image's.
  EXPECT_FLOAT_EQ(quad.corners[2].x, 30);
  EXPECT_FLOAT_EQ(quad.corners[2].y, 40);
  // Texture coordinates start at the clip origin: u = 10/128 and v = 20/64. The far corner is
  // (10+30)/128 and (20+40)/64.
  EXPECT_NEAR(quad.corners[0].u, 10.0f / 128, kTexEpsilon);
  EXPECT_NEAR(quad.corners[0].v, 20.0f / 64, kTexEpsilon);
  EXPECT_NEAR(quad.corners[2].u, 40.0f / 128, kTexEpsilon);
  EXPECT_NEAR(quad.corners[2].v, 60.0f / 64, kTexEpsilon);
  // The mask has the same size, so it gets its own 128x64 texture with the same coordinates.
  EXPECT_NEAR(quad.corners[2].maskU, 40.0f / 128, kTexEpsilon);
  EXPECT_NEAR(quad.corners[2].maskV, 60.0f / 64, kTexEpsilon);
}

TEST_F(GpuRendererTest, ClipReachingPastTheImageDrawsOnlyTheImagePart) {
  auto layer = Layer(Image(50, 40, kPixelFormatArgb));
  layer->SetClip(CRect(-10, 30, 100, 100, true));
  CGpuQuad quad = DrawOne(*layer);
  EXPECT_FLOAT_EQ(quad.corners[0].x, 10);  // image column 0 sits 10 pixels into the clip
  EXPECT_FLOAT_EQ(quad.corners[0].y, 0);
  EXPECT_FLOAT_EQ(quad.corners[2].x, 60);
  EXPECT_FLOAT_EQ(quad.corners[2].y, 10);
  EXPECT_NEAR(quad.corners[0].u, 0.0f, kTexEpsilon);
  EXPECT_NEAR(quad.corners[2].v, 1.0f, kTexEpsilon);

  // This clip starts at column 60 of a 50-wide image and holds none of it, so no quad is recorded.
  layer->SetClip(CRect(60, 0, 10, 10, true));
  record->quads.clear();
  renderer->RenderStart();
  renderer->DrawLayer(*layer, CMatrix2D(), 255.0f, 0);
  EXPECT_TRUE(record->quads.empty());
}

// One row per case: image format, mask or not, layer mode and layer alpha as inputs, and the
// expected blend state, colour stage and normalised alpha.
struct BlendCase {
  const char* name;
  int format;
  bool masked;
  int32_t mode;
  float alpha;
  EGpuBlend blend;
  EGpuColorStage stage;
  float quadAlpha;
};

// Blending is off only for normal mode with an opaque image, no mask and a rounded alpha of 255.
// Multiply draws transparent parts towards white and screen towards black, because those colours
// leave the destination unchanged in each mode. Alpha rounds to a whole step before it is divided
// by 255: 254.49 gives 254/255, while 254.5 gives 1 and blending stays off.
TEST_F(GpuRendererTest, BlendStatePerModeFormatAndAlpha) {
  using B = EGpuBlend;
  using S = EGpuColorStage;
  const BlendCase cases[] = {
      {"opaque normal copies", 1, false, 0, 255.0f, B::kOff, S::kPlain, 1.0f},
      {"254.5 rounds to 255", 1, false, 0, 254.5f, B::kOff, S::kPlain, 1.0f},
      {"254.49 rounds to 254", 1, false, 0, 254.49f, B::kAlpha, S::kPlain, 254.0f / 255},
      {"alpha image blends", 2, false, 0, 255.0f, B::kAlpha, S::kPlain, 1.0f},
      {"masked opaque image blends", 1, true, 0, 255.0f, B::kAlpha, S::kPlain, 1.0f},
      {"add", 1, false, 1, 255.0f, B::kAdd, S::kPlain, 1.0f},
      {"add half", 2, false, 1, 128.0f, B::kAdd, S::kPlain, 128.0f / 255},
      {"multiply opaque", 1, false, 2, 255.0f, B::kMultiply, S::kPlain, 1.0f},
      {"multiply half to white", 1, false, 2, 128.0f, B::kMultiply, S::kTowardsWhite, 128.0f / 255},
      {"multiply alpha image to white", 2, false, 2, 255.0f, B::kMultiply, S::kTowardsWhite, 1.0f},
      {"multiply masked to white", 1, true, 2, 255.0f, B::kMultiply, S::kTowardsWhite, 1.0f},
      {"colour key blends as normal", 1, false, 3, 255.0f, B::kAlpha, S::kPlain, 1.0f},
      {"screen opaque", 1, false, 4, 255.0f, B::kScreen, S::kPlain, 1.0f},
      {"screen half to black", 1, false, 4, 128.0f, B::kScreen, S::kTowardsBlack, 128.0f / 255},
      {"screen alpha image to black", 2, false, 4, 255.0f, B::kScreen, S::kTowardsBlack, 1.0f},
      {"unknown mode blends as normal", 2, false, 9, 255.0f, B::kAlpha, S::kPlain, 1.0f},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = Layer(Image(8, 8, c.format));
    if (c.masked) layer->SetMask(Image(8, 8, kPixelFormat8, 0xFF));
    layer->SetLayerMode(c.mode);
    CGpuQuad quad = DrawOne(*layer, CMatrix2D(), c.alpha);
    EXPECT_EQ(quad.blend, c.blend);
    EXPECT_EQ(quad.colorStage, c.stage);
    EXPECT_FLOAT_EQ(quad.alpha, c.quadAlpha);
    EXPECT_EQ(quad.imageFormat, c.format);
    // Only the colour-key mode sets the quad's key flag; for blending it is treated as normal.
    EXPECT_EQ(quad.colorKey, c.mode == kLayerModeColorKey);
    EXPECT_EQ(quad.mask != kNoGpuTexture, c.masked);
  }
}

// 0.49 rounds to alpha 0, so the layer is skipped and no quad reaches the device.
TEST_F(GpuRendererTest, NothingIsDrawnBelowHalfAStepOfAlpha) {
  auto layer = Layer(Image(4, 4, kPixelFormatArgb));
  renderer->RenderStart();
  renderer->DrawLayer(*layer, CMatrix2D(), 0.49f, 0);
  EXPECT_TRUE(record->quads.empty());
}

// Point sampling is kept only when the matrix maps pixels one to one by a shift. A scale, a
// rotation or a mirror needs linear filtering.
TEST_F(GpuRendererTest, PointFilteringOnlyForPureTranslation) {
  struct Case {
    const char* name;
    CMatrix2D matrix;
    bool linear;
  };
  CMatrix2D rotated;
  rotated.Rotate(0.5f);
  CMatrix2D scaled;
  scaled.Scale(1.5f, 1.0f);
  const Case cases[] = {{"identity", CMatrix2D(), false},
                        {"translated", CMatrix2D(1, 0, 300, 0, 1, -20), false},
                        {"scaled", scaled, true},
                        {"rotated", rotated, true},
                        {"mirrored", CMatrix2D(-1, 0, 10, 0, 1, 0), true}};
  auto layer = Layer(Image(10, 10, kPixelFormatRgb));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawOne(*layer, c.matrix).linearFilter, c.linear);
  }
}

TEST_F(GpuRendererTest, MirroredAndTurnedLayersAreStillDrawnWithMappedCorners) {
  // Mirrored in x and turned a quarter: the winding flips, and the quad
  // must not be culled away.
  const CMatrix2D cases[] = {CMatrix2D(-1, 0, 40, 0, 1, 0), CMatrix2D(1, 0, 0, 0, -1, 30), CMatrix2D(0, 1, 0, 1, 0, 0)};
  auto layer = Layer(Image(40, 30, kPixelFormatArgb));
  for (const CMatrix2D& m : cases) {
    CGpuQuad quad = DrawOne(*layer, m);
    // The image corners in fan order, mapped through the same matrix, must equal the recorded
    // corners.
    const float cx[4] = {0, 40, 40, 0}, cy[4] = {0, 0, 30, 30};
    for (int i = 0; i < 4; ++i) {
      float x = 0, y = 0;
      m.TransformPoint(cx[i], cy[i], x, y);
      EXPECT_FLOAT_EQ(quad.corners[i].x, x);
      EXPECT_FLOAT_EQ(quad.corners[i].y, y);
    }
  }
}

TEST_F(GpuRendererTest, ColourKeyNeverRewritesTheSharedImage) {
  // The fill's colour part equals the key set below. Pixel (1, 1) is then overwritten with another
  // value at byte offset 4 of row 1.
  auto image = Image(4, 2, kPixelFormatArgb, 0x40112233u);
  image->Lock();
  uint8_t* row = image->GetLine(1);
  const uint32_t other = 0x80AABBCCu;
  std::memcpy(row + 4, &other, 4);
  // Copies the whole surface from row 0, GetByteSize bytes, so the comparison after drawing covers
  // every row.
  std::vector<uint8_t> before(image->GetLine(0), image->GetLine(0) + image->GetByteSize());
  image->Unlock();

  // Two layers share the image; only one of them keys.
  auto keyed = Layer(image);
  keyed->SetLayerMode(kLayerModeColorKey);
  keyed->SetColorKey(0x112233);
  auto plain = Layer(image);
  record->quads.clear();
  renderer->RenderStart();
  // The fourth argument marks what changed since the last draw. The keyed layer reports a new key
  // as well as new geometry.
  renderer->DrawLayer(*keyed, CMatrix2D(), 255.0f, kDirtyColorKey | kDirtyGeometry);
  renderer->DrawLayer(*plain, CMatrix2D(), 255.0f, kDirtyGeometry);
  renderer->RenderEnd();

  ASSERT_EQ(record->quads.size(), 2u);
  EXPECT_TRUE(record->quads[0].colorKey);
  EXPECT_EQ(record->quads[0].key, 0x112233u);
  EXPECT_FALSE(record->quads[1].colorKey);
  image->Lock();
  std::vector<uint8_t> after(image->GetLine(0), image->GetLine(0) + image->GetByteSize());
  image->Unlock();
  EXPECT_EQ(after, before);
  // The uploaded texels equal the untouched image, so the key is applied as quad.key at draw time
  // and does not change the texture.
  EXPECT_EQ(record->textures.at(record->quads[0].texture).pixels, before);
}

TEST_F(GpuRendererTest, ImagesUploadOnceAndAgainOnlyAfterAnUnlock) {
  auto image = Image(6, 6, kPixelFormatArgb, 0xFF000000u);
  auto layer = Layer(image);
  // The second draw has no unlock before it, so it reuses the texture without a new upload.
  GpuTexture texture = DrawOne(*layer).texture;
  DrawOne(*layer);
  EXPECT_EQ(record->textures.at(texture).uploads, 1);

  image->Lock();
  image->GetLine(5)[0] = 0x7F;
  image->Unlock();
  EXPECT_EQ(DrawOne(*layer).texture, texture);
  EXPECT_EQ(record->textures.at(texture).uploads, 2);
  // Offset 5 * 6 * 4 is the first byte of row 5 in tightly packed 6-pixel rows of 4 bytes.
  EXPECT_EQ(record->textures.at(texture).pixels[5 * 6 * 4], 0x7F);
}

TEST_F(GpuRendererTest, AnAreaUnlockUploadsOnlyTheChangedRegion) {
  auto image = Image(16, 8, kPixelFormatArgb, 0xFF000000u);
  auto layer = Layer(image);
  const GpuTexture texture = DrawOne(*layer).texture;
  // Two cells written in one frame, as glyphs are drawn into an atlas page.
  image->Lock();
  image->GetLine(1)[2 * 4] = 0x11;
  // The two areas, (2,1,3,2) and (9,5,4,2), are merged into their bounding box: x 2..13 and y
  // 1..7, which is 11 by 6. Both are uploaded as one region.
  image->UnlockArea(CRect(2, 1, 3, 2, true));
  image->Lock();
  image->GetLine(5)[9 * 4] = 0x22;
  image->UnlockArea(CRect(9, 5, 4, 2, true));
  DrawOne(*layer);
  const CRecordedTexture& t = record->textures.at(texture);
  // Two uploads in all: the whole image on the first draw, then the merged region.
  EXPECT_EQ(t.uploads, 2);
  EXPECT_EQ(t.regionX, 2);
  EXPECT_EQ(t.regionY, 1);
  EXPECT_EQ(t.regionWidth, 11);
  EXPECT_EQ(t.regionHeight, 6);
  EXPECT_EQ(t.pixels[(1 * 16 + 2) * 4], 0x11);
  EXPECT_EQ(t.pixels[(5 * 16 + 9) * 4], 0x22);

  // A whole-surface unlock after an area one uploads everything again; an
  // area outside the surface changes nothing.
  image->Lock();
  // An area wholly outside the 16x8 surface marks nothing, so the next draw uploads nothing.
  image->UnlockArea(CRect(20, 20, 4, 4, true));
  DrawOne(*layer);
  EXPECT_EQ(record->textures.at(texture).uploads, 2);
  image->Lock();
  image->UnlockArea(CRect(0, 0, 1, 1, true));
  // A plain Unlock after an area one widens the pending upload to the full surface.
  image->Lock();
  image->Unlock();
  DrawOne(*layer);
  EXPECT_EQ(record->textures.at(texture).regionWidth, 16);
  EXPECT_EQ(record->textures.at(texture).regionHeight, 8);
}

TEST_F(GpuRendererTest, OpeningTheDeviceAgainGivesImagesNewTextures) {
  auto layer = Layer(Image(6, 6, kPixelFormatArgb, 0xFF445566u));
  const GpuTexture old = DrawOne(*layer).texture;
  // Init again drops the old device textures. The image must make a new texture and upload it
  // once, and its first byte is the low byte of the fill.
  ASSERT_FALSE(renderer->Init(320, 240));
  const GpuTexture fresh = DrawOne(*layer).texture;
  EXPECT_NE(fresh, old);
  EXPECT_EQ(record->textures.at(fresh).uploads, 1);
  EXPECT_EQ(record->textures.at(fresh).pixels[0], 0x66);
}

TEST_F(GpuRendererTest, ForeignSurfacesAreDrawnFromAFreshCopy) {
  // A software CSurface is not a GPU surface. Each draw copies its current pixels into a texture,
  // so the second draw shows the new fill without any unlock.
  auto software = std::make_shared<CSurface>();
  ASSERT_FALSE(software->Init(3, 3, kPixelFormatArgb, 0));
  software->Fill(0xFF010203u);
  auto layer = Layer(software);
  CGpuQuad first = DrawOne(*layer);
  EXPECT_EQ(record->textures.at(first.texture).pixels[0], 0x03);
  software->Fill(0xFF0A0B0Cu);
  CGpuQuad second = DrawOne(*layer);
  EXPECT_EQ(record->textures.at(second.texture).pixels[0], 0x0C);
}

TEST_F(GpuRendererTest, RenderTargetsKeepSizeAndFormatAcrossALostDevice) {
  auto target = Image(64, 32, kPixelFormatArgb, 0, kSurfaceRenderTarget);
  auto image = Image(10, 10, kPixelFormatRgb);
  auto& gpuTarget = dynamic_cast<CGpuSurface&>(*target);
  auto& gpuImage = dynamic_cast<CGpuSurface&>(*image);
  const GpuTexture imageTexture = gpuImage.PrepareTexture();
  // PrepareTexture creates both textures before the device is lost.
  ASSERT_TRUE(record->textures.at(gpuTarget.PrepareTexture()).renderTarget);

  record->lost = true;
  // The device stays lost because Reset fails. The frame is dropped with no quads and no present,
  // and IsDeviceLost reports it.
  record->failReset = true;
  auto layer = Layer(image);
  record->quads.clear();
  renderer->RenderStart();
  renderer->DrawLayer(*layer, CMatrix2D(), 255.0f, 0);
  renderer->RenderEnd();
  EXPECT_TRUE(renderer->IsDeviceLost());
  EXPECT_TRUE(record->quads.empty());
  EXPECT_EQ(record->presents, 0);

  record->failReset = false;
  // This time the reset in RenderStart succeeds. The recording device's Reset erases every
  // render-target texture, so the renderer must rebuild the target at 64x32 with its format.
  renderer->RenderStart();
  EXPECT_FALSE(renderer->IsDeviceLost());
  EXPECT_EQ(record->resets, 1);
  EXPECT_EQ(target->GetWidth(), 64);
  EXPECT_EQ(target->GetHeight(), 32);
  EXPECT_EQ(target->GetFormat(), kPixelFormatArgb);
  EXPECT_TRUE(gpuTarget.IsRenderTarget());
  const CRecordedTexture& again = record->textures.at(gpuTarget.PrepareTexture());
  EXPECT_TRUE(again.renderTarget);
  EXPECT_EQ(again.width, 64);
  EXPECT_EQ(again.height, 32);
  EXPECT_EQ(again.format, kPixelFormatArgb);
  // Ordinary images live through a reset untouched.
  EXPECT_EQ(gpuImage.PrepareTexture(), imageTexture);
  renderer->DrawLayer(*layer, CMatrix2D(), 255.0f, 0);
  renderer->RenderEnd();
  EXPECT_EQ(record->quads.size(), 1u);
  EXPECT_EQ(record->presents, 1);
}

TEST_F(GpuRendererTest, DestroyedSurfacesReleaseTexturesAndCallbacks) {
  {
    auto target = Image(8, 8, kPixelFormatArgb, 0, kSurfaceRenderTarget);
    auto image = Image(8, 8, kPixelFormatArgb);
    // One texture per surface is made at creation.
    EXPECT_EQ(record->textures.size(), 2u);
  }
  EXPECT_TRUE(record->textures.empty());
  // No callback of the dead render target runs.
  record->lost = true;
  renderer->RenderStart();
  EXPECT_TRUE(record->textures.empty());
}

TEST_F(GpuRendererTest, SurfacesOutliveTheirRenderer) {
  auto image = Image(8, 8, kPixelFormatArgb);
  // The surface keeps working after the renderer and factory are gone. Asked for a texture, it
  // answers with kNoGpuTexture instead of reaching a device.
  renderer.reset();
  factory.reset();
  image->Lock();
  image->Fill(0xFF00FF00u);
  image->Unlock();
  EXPECT_EQ(dynamic_cast<CGpuSurface&>(*image).PrepareTexture(), kNoGpuTexture);
}

TEST_F(GpuRendererTest, DrawingIntoARenderTargetAndBack) {
  auto target = Image(16, 16, kPixelFormatArgb, 0, kSurfaceRenderTarget);
  auto layer = Layer(Image(4, 4, kPixelFormatArgb));
  renderer->RenderStart();
  renderer->SetRenderTarget(target.get());
  EXPECT_EQ(renderer->GetRenderTarget(), target.get());
  // Targeting a render-target surface binds the device to that surface's texture.
  EXPECT_EQ(record->currentTarget, dynamic_cast<CGpuSurface&>(*target).PrepareTexture());
  renderer->DrawLayer(*layer, CMatrix2D(), 255.0f, 0);
  // An ordinary image cannot be drawn into: the screen is targeted.
  auto plain = Image(4, 4, kPixelFormatArgb);
  renderer->SetRenderTarget(plain.get());
  EXPECT_EQ(renderer->GetRenderTarget(), nullptr);
  EXPECT_EQ(record->currentTarget, kNoGpuTexture);
  renderer->SetRenderTarget(target.get());
  // Clear always goes back to the screen and clears it to 0, whatever target was set.
  renderer->Clear();
  EXPECT_EQ(renderer->GetRenderTarget(), nullptr);
  EXPECT_EQ(record->currentTarget, kNoGpuTexture);
  EXPECT_EQ(record->clears.back(), 0u);
}

TEST_F(GpuRendererTest, CaptureIsAnOpaqueSurfaceOfTheScreenSize) {
  renderer->RenderStart();
  // Written straight into the record after RenderStart, so ReadPixels returns it for every screen
  // pixel.
  record->frameColor = 0x00123456u;  // the frame's alpha is no part of the picture
  CSurface shot;
  renderer->Capture(shot);
  EXPECT_EQ(shot.GetWidth(), 640);
  EXPECT_EQ(shot.GetHeight(), 480);
  EXPECT_EQ(shot.GetFormat(), kPixelFormatRgb);
  // The fourth byte of the bottom-right pixel must be 0xFF, because the capture forces alpha
  // opaque.
  EXPECT_EQ(shot.GetLine(479)[639 * 4 + 3], 0xFF);
  EXPECT_EQ(shot.GetPixel(CPoint(639, 479)), 0xFF123456);
  EXPECT_EQ(shot.GetPixel(CPoint(0, 0)), 0xFF123456);
}

TEST(GpuRendererOpenTest, InitFailsWithoutAUsableDevice) {
  auto failing = std::make_shared<CGpuDeviceRecord>();
  // The device refuses to open: Init reports failure and the renderer keeps no device.
  failing->failOpen = true;
  auto refused = std::make_shared<CGpuRenderer>(std::make_unique<CRecordingGpuDevice>(failing));
  EXPECT_TRUE(refused->Init(640, 480));
  EXPECT_EQ(refused->GetDevice(), nullptr);
  // Nothing reaches a device that never opened.
  refused->RenderStart();
  refused->Clear();
  refused->RenderEnd();
  // A renderer whose device never opened sends no clears to it.
  EXPECT_TRUE(failing->clears.empty());

  // With no device at all Init also fails. The renderer still does not report itself as software.
  auto none = std::make_shared<CGpuRenderer>(nullptr);
  EXPECT_TRUE(none->Init(640, 480));
  EXPECT_FALSE(none->IsSoftware());
}

TEST_F(GpuRendererTest, ResizeFollowsTheClientArea) {
  // Resize passes the new size on to the device's frame.
  EXPECT_FALSE(renderer->Resize(800, 600));
  EXPECT_EQ(renderer->GetWidth(), 800);
  EXPECT_EQ(record->frameWidth, 800);
  EXPECT_EQ(record->frameHeight, 600);
  // A zero width is refused (true) and the previous width of 800 is kept.
  EXPECT_TRUE(renderer->Resize(0, 600));
  EXPECT_EQ(renderer->GetWidth(), 800);
}

}  // namespace
}  // namespace corvane

// The software renderer against pixman on one typical frame (an opaque
// 1280x720 background and three 400x600 sprites with alpha, one of them
// turned and scaled), and the blend rows' throughput per mode next to a
// plain memcpy of the same pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "display/image_layer.h"
#include "render/software_blend.h"
#include "render/software_renderer.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int32_t kSpriteWidth = 400;
constexpr int32_t kSpriteHeight = 600;

// Opaque gradient: the first byte is x, the second y and the third x + y, each cut to 8 bits;
// pixel (300, 10), for example, gets 44, 10 and 54, with alpha 255.
std::shared_ptr<CSurface> Background() {
  auto s = std::make_shared<CSurface>();
  s->Init(kScreenWidth, kScreenHeight, kPixelFormatRgb, 0);
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    uint8_t* row = s->GetLine(y);
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      row[x * 4] = static_cast<uint8_t>(x);
      row[x * 4 + 1] = static_cast<uint8_t>(y);
      row[x * 4 + 2] = static_cast<uint8_t>(x + y);
      row[x * 4 + 3] = 255;
    }
  }
  return s;
}

// A character-like sprite: opaque in an ellipse, soft at its rim,
// transparent around it.
std::shared_ptr<CSurface> Sprite(int seed) {
  auto s = std::make_shared<CSurface>();
  s->Init(kSpriteWidth, kSpriteHeight, kPixelFormatArgb, 0);
  for (int32_t y = 0; y < kSpriteHeight; ++y) {
    uint8_t* row = s->GetLine(y);
    for (int32_t x = 0; x < kSpriteWidth; ++x) {
      // dx and dy measure the distance from the centre (200, 300) in units of the radii 190 and
      // 290, so r is below 1 inside the ellipse.
      double dx = (x - 200.0) / 190.0;
      double dy = (y - 300.0) / 290.0;
      double r = dx * dx + dy * dy;
      // Alpha is 255 for r below 0.8, falls linearly to 0 between 0.8 and 1.0, and is 0 beyond; r
      // = 0.9 gives (0.1 / 0.2) * 255 = 127.
      int alpha = r < 0.8 ? 255 : r < 1.0 ? static_cast<int>((1.0 - r) / 0.2 * 255) : 0;
      // The seed changes the colour bytes, so the three sprites differ while their alpha shapes
      // stay the same.
      row[x * 4] = static_cast<uint8_t>(x * seed);
      row[x * 4 + 1] = static_cast<uint8_t>(y + seed);
      row[x * 4 + 2] = static_cast<uint8_t>(x ^ y);
      row[x * 4 + 3] = static_cast<uint8_t>(alpha);
    }
  }
  return s;
}

struct CScene {
  std::shared_ptr<CSoftwareRenderer> renderer = std::make_shared<CSoftwareRenderer>(nullptr);
  std::shared_ptr<CSurface> background = Background();
  std::vector<std::shared_ptr<CSurface>> sprites = {Sprite(1), Sprite(3), Sprite(7)};
  std::vector<std::shared_ptr<CLayer>> layers;

  CScene() {
    renderer->Init(kScreenWidth, kScreenHeight);
    // Each layer shares the renderer, and layers keeps them in the order added; Frame draws in
    // that order, so the background lies under the sprites.
    auto add = [&](std::shared_ptr<CSurface> image, int32_t left, int32_t top) {
      auto layer = std::make_shared<CLayer>(renderer, nullptr);
      layer->SetSurface(std::move(image));
      layer->SetLeft(left);
      layer->SetTop(top);
      layers.push_back(layer);
      return layer;
    };
    add(background, 0, 0);
    add(sprites[0], 80, 100);
    add(sprites[1], 440, 60);
    auto turned = add(sprites[2], 800, 80);
    // Anchoring at the sprite's centre makes the rotation and scaling turn about its middle.
    turned->SetAnchorX(kSpriteWidth / 2);
    turned->SetAnchorY(kSpriteHeight / 2);
    turned->SetRotate(15);
    turned->SetXScale(72090);  // 110 %
    turned->SetYScale(72090);
  }
  // RenderStart, Clear, the draws, then RenderEnd in that order; every layer is drawn with an
  // identity parent matrix and full opacity.
  void Frame() {
    renderer->RenderStart();
    renderer->Clear();
    for (auto& layer : layers) layer->Draw(CMatrix2D(), 255.0f);
    renderer->RenderEnd();
  }
};

void BM_SoftwareRendererScene(benchmark::State& state) {
  CScene scene;
  for (auto _ : state) {
    scene.Frame();
    // Reading the back buffer's first row keeps the frame's work from being optimized away.
    benchmark::DoNotOptimize(scene.renderer->GetBackBuffer().GetLine(0));
  }
}
BENCHMARK(BM_SoftwareRendererScene)->Unit(benchmark::kMillisecond);

// The turned sprite changes its angle every frame, so its copy is
// resampled each time (pixman always resamples).
void BM_SoftwareRendererSceneTurning(benchmark::State& state) {
  CScene scene;
  int32_t angle = 15;
  for (auto _ : state) {
    // The angle flips between 15 and 16 every iteration, so it always differs from the frame
    // before.
    scene.layers[3]->SetRotate(angle = angle == 15 ? 16 : 15);
    scene.Frame();
    benchmark::DoNotOptimize(scene.renderer->GetBackBuffer().GetLine(0));
  }
}
BENCHMARK(BM_SoftwareRendererSceneTurning)->Unit(benchmark::kMillisecond);

// Owns one pixman image reference and drops it on destruction; copying is deleted so the reference
// is released exactly once.
struct CPixmanImage {
  explicit CPixmanImage(pixman_image_t* image) : image(image) {}
  ~CPixmanImage() { pixman_image_unref(image); }
  CPixmanImage(const CPixmanImage&) = delete;
  CPixmanImage& operator=(const CPixmanImage&) = delete;
  pixman_image_t* image;
};

// pixman wants premultiplied pixels; the copy is made once, outside timing.
std::vector<uint32_t> Premultiplied(CSurface& sprite) {
  std::vector<uint32_t> out(static_cast<size_t>(kSpriteWidth) * kSpriteHeight);
  for (int32_t y = 0; y < kSpriteHeight; ++y) {
    const uint8_t* row = sprite.GetLine(y);
    for (int32_t x = 0; x < kSpriteWidth; ++x) {
      const uint8_t* p = row + x * 4;
      uint32_t a = p[3];
      // Each colour channel is scaled by alpha / 255 and packed as ARGB; with a = 128, a blue of
      // 200 becomes 200 * 128 / 255 = 100.
      uint32_t b = p[0] * a / 255, g = p[1] * a / 255, r = p[2] * a / 255;
      out[static_cast<size_t>(y) * kSpriteWidth + x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return out;
}

void BM_PixmanScene(benchmark::State& state) {
  CScene scene;
  // The same local matrices the layers use.
  scene.Frame();
  std::vector<uint32_t> screen(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  CPixmanImage destination(pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight,
                                                    screen.data(), kScreenWidth * 4));
  // The background surface's memory is wrapped directly, with a stride of width * 4; x8r8g8b8
  // makes pixman ignore its alpha byte.
  CPixmanImage background(pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight,
                                                   reinterpret_cast<uint32_t*>(scene.background->GetLine(0)),
                                                   kScreenWidth * 4));
  std::vector<std::vector<uint32_t>> premultiplied;
  std::vector<std::unique_ptr<CPixmanImage>> sprites;
  for (auto& sprite : scene.sprites) {
    // pixman draws from caller memory, so the premultiplied buffers are kept for the whole
    // benchmark; moving inner vectors when the outer one grows keeps their data pointers valid.
    premultiplied.push_back(Premultiplied(*sprite));
    sprites.push_back(std::make_unique<CPixmanImage>(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kSpriteWidth, kSpriteHeight, premultiplied.back().data(), kSpriteWidth * 4)));
  }
  // pixman maps destination pixels to source pixels, so it is given the inverse of the layer's
  // matrix.
  CMatrix2D inverse = scene.layers[3]->GetLocalMatrix();
  inverse.Invert();
  pixman_f_transform_t f;
  pixman_f_transform_init_identity(&f);
  // Only the 2x3 affine part is copied; the third row keeps the identity from
  // pixman_f_transform_init_identity.
  f.m[0][0] = inverse.m00;
  f.m[0][1] = inverse.m01;
  f.m[0][2] = inverse.m02;
  f.m[1][0] = inverse.m10;
  f.m[1][1] = inverse.m11;
  f.m[1][2] = inverse.m12;
  pixman_transform_t turned;
  pixman_transform_from_pixman_f_transform(&turned, &f);
  pixman_image_set_transform(sprites[2]->image, &turned);
  pixman_image_set_filter(sprites[2]->image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // The turned sprite's box on screen, as the renderer finds it.
  const CMatrix2D& m = scene.layers[3]->GetLocalMatrix();
  float xs[4], ys[4];
  m.TransformPoint(0, 0, xs[0], ys[0]);
  m.TransformPoint(kSpriteWidth, 0, xs[1], ys[1]);
  m.TransformPoint(0, kSpriteHeight, xs[2], ys[2]);
  m.TransformPoint(kSpriteWidth, kSpriteHeight, xs[3], ys[3]);
  // Takes the smallest box that holds all four transformed corners of the turned sprite.
  float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, xs[i]);
    maxX = std::max(maxX, xs[i]);
    minY = std::min(minY, ys[i]);
    maxY = std::max(maxY, ys[i]);
  }
  // The box is clamped to the screen; the +1 keeps the pixel under a fractional right or bottom
  // edge, as in maxX 1250.7, which gives a right limit of 1251.
  int32_t boxX = std::max(0, static_cast<int32_t>(minX));
  int32_t boxY = std::max(0, static_cast<int32_t>(minY));
  int32_t boxW = std::min(kScreenWidth, static_cast<int32_t>(maxX) + 1) - boxX;
  int32_t boxH = std::min(kScreenHeight, static_cast<int32_t>(maxY) + 1) - boxY;

  for (auto _ : state) {
    // SRC overwrites the whole screen with the background, so the previous frame needs no separate
    // clear.
    pixman_image_composite32(PIXMAN_OP_SRC, background.image, nullptr, destination.image, 0, 0, 0, 0, 0, 0,
                             kScreenWidth, kScreenHeight);
    // The height is clipped to the screen: at top 100 that is min(600, 620) = 600, so the whole
    // sprite is drawn, as it is at top 60.
    pixman_image_composite32(PIXMAN_OP_OVER, sprites[0]->image, nullptr, destination.image, 0, 0, 0, 0, 80, 100,
                             kSpriteWidth, std::min(kSpriteHeight, kScreenHeight - 100));
    pixman_image_composite32(PIXMAN_OP_OVER, sprites[1]->image, nullptr, destination.image, 0, 0, 0, 0, 440, 60,
                             kSpriteWidth, std::min(kSpriteHeight, kScreenHeight - 60));
    // Source and destination origins are both the box corner, because the transform already maps
    // screen coordinates back into the sprite.
    pixman_image_composite32(PIXMAN_OP_OVER, sprites[2]->image, nullptr, destination.image, boxX, boxY, 0, 0, boxX,
                             boxY, boxW, boxH);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_PixmanScene)->Unit(benchmark::kMillisecond);

// One 1280x720 frame of rows through each blend mode, reported in pixels
// per second; the source varies its alpha so no shortcut covers a row.
void BM_BlendRows(benchmark::State& state) {
  // The three arguments come from ArgsProduct below, which gives 5 * 2 * 2 = 20 runs.
  int32_t mode = static_cast<int32_t>(state.range(0));
  int32_t alpha = static_cast<int32_t>(state.range(1));
  EBlendSource source = state.range(2) ? EBlendSource::kAlpha : EBlendSource::kOpaque;
  CSurface destination;
  destination.Init(kScreenWidth, kScreenHeight, kPixelFormatArgb, 0);
  destination.Fill(0xFF406080u);
  auto image = Sprite(5);
  // The row function is chosen once, before timing, so the loop measures only the blending.
  BlendRowFn blend = SelectBlendRow(mode, alpha, source);
  for (auto _ : state) {
    // Each row takes three 400-pixel blocks at x = 0, 400 and 800; a fourth would end at 1600,
    // past 1280, so the last 80 pixels are never touched.
    for (int32_t y = 0; y < kScreenHeight; ++y)
      for (int32_t x = 0; x + kSpriteWidth <= kScreenWidth; x += kSpriteWidth)
        blend(destination.GetLine(y) + x * 4, image->GetLine(y % kSpriteHeight), kSpriteWidth, alpha, 0x123456u);
    benchmark::DoNotOptimize(destination.GetLine(0));
  }
  // Counts only the blended pixels: 720 * 3 * 400 = 864,000 per iteration.
  state.SetItemsProcessed(state.iterations() * int64_t{kScreenHeight} * (kScreenWidth / kSpriteWidth) *
                          kSpriteWidth);
}
BENCHMARK(BM_BlendRows)
    ->ArgNames({"mode", "alpha", "withAlpha"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {255, 128}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Copies the same 400-pixel blocks as BM_BlendRows, 1,600 bytes each, with the same item count, to
// give a bare copy speed to compare against.
void BM_BlendRowsMemcpy(benchmark::State& state) {
  CSurface destination;
  destination.Init(kScreenWidth, kScreenHeight, kPixelFormatArgb, 0);
  auto image = Sprite(5);
  for (auto _ : state) {
    for (int32_t y = 0; y < kScreenHeight; ++y)
      for (int32_t x = 0; x + kSpriteWidth <= kScreenWidth; x += kSpriteWidth)
        std::memcpy(destination.GetLine(y) + x * 4, image->GetLine(y % kSpriteHeight), kSpriteWidth * 4);
    benchmark::DoNotOptimize(destination.GetLine(0));
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kScreenHeight} * (kScreenWidth / kSpriteWidth) *
                          kSpriteWidth);
}
BENCHMARK(BM_BlendRowsMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

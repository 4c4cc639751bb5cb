// Update and draw passes over display trees of 1,000 and 10,000 image
// layers with the null renderer, static and with every layer moving each
// frame; and hit testing, alone and as part of an update pass in which every
// layer has a click handler.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/parse_int.h"
#include "display/corvane_layer.h"
#include "display/image_layer.h"
#include "render/null_renderer.h"
#include "display/pointer_source.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

struct CTree {
  std::shared_ptr<CNullRenderer> renderer = std::make_shared<CNullRenderer>();
  std::shared_ptr<CPointerState> pointer = std::make_shared<CPointerState>();
  CCorvaneLayerPtr root = CCorvaneLayer::MakeGroup();
  std::vector<CCorvaneLayerPtr> leaves;

  // count layers in groups of 100, each 32 x 32 and placed on an 800 x 600
  // screen; withClicks gives every layer a click handler.
  CTree(int count, bool withClicks) {
    auto image = std::make_shared<CSurface>();
    image->Init(32, 32, kPixelFormatArgb, 0);
    image->Fill(0xFFFFFFFFu);
    for (int i = 0; i < count; ++i) {
      auto layer = std::make_shared<CLayer>(renderer, pointer);
      layer->SetSurface(image);
      auto node = CCorvaneLayer::MakeImageLayer(layer);
      node->SetLeft((i * 37) % 768);
      node->SetTop((i * 53) % 568);
      if (withClicks) node->SetHandler(kEventClick, [] {});
      root->SetChild(IntToString(i / 100) + "." + IntToString(i % 100), node);
      leaves.push_back(node);
    }
    root->Commit();
    Frame();
  }
  void Frame() {
    root->Update(CMatrix2D(), 255);
    root->Draw(CMatrix2D(), 255);
  }
  void MoveAll(int frame) {
    for (auto& leaf : leaves) leaf->SetLeft(frame & 255);
  }
};

void BM_UpdatePass(benchmark::State& state) {
  CTree tree(static_cast<int>(state.range(0)), false);
  bool moving = state.range(1) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (moving) tree.MoveAll(++frame);
    tree.root->Update(CMatrix2D(), 255);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdatePass)->ArgNames({"nodes", "moving"})->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_DrawPass(benchmark::State& state) {
  CTree tree(static_cast<int>(state.range(0)), false);
  bool moving = state.range(1) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (moving) tree.MoveAll(++frame);
    tree.root->Draw(CMatrix2D(), 255);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawPass)->ArgNames({"nodes", "moving"})->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// One whole frame as the engine runs it: update pass, then draw pass.
void BM_Frame(benchmark::State& state) {
  CTree tree(static_cast<int>(state.range(0)), false);
  bool moving = state.range(1) != 0;
  int frame = 0;
  for (auto _ : state) {
    if (moving) tree.MoveAll(++frame);
    tree.Frame();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)->ArgNames({"nodes", "moving"})->ArgsProduct({{1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Every layer has a click handler, so every layer hit-tests every frame.
void BM_UpdatePassWithClickHandlers(benchmark::State& state) {
  CTree tree(static_cast<int>(state.range(0)), true);
  tree.pointer->MoveTo(400, 300);
  for (auto _ : state) tree.root->Update(CMatrix2D(), 255);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdatePassWithClickHandlers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One hit test on a rotated, scaled layer with a clickable threshold (the
// pixel is read).
void BM_HitTest(benchmark::State& state) {
  auto pointer = std::make_shared<CPointerState>();
  auto image = std::make_shared<CSurface>();
  image->Init(256, 256, kPixelFormatArgb, 0);
  image->Fill(0x80FFFFFFu);
  CLayer layer(nullptr, pointer);
  layer.SetSurface(image);
  layer.SetLeft(200);
  layer.SetTop(100);
  layer.SetAnchorX(128);
  layer.SetAnchorY(128);
  layer.SetRotate(30);
  layer.SetXScale(98304);
  layer.SetClickableThreshold(state.range(0));
  layer.Update(CMatrix2D(), 255);
  int i = 0;
  for (auto _ : state) {
    pointer->MoveTo(250 + (i & 63), 200 + ((i >> 6) & 63));
    ++i;
    benchmark::DoNotOptimize(layer.HitTest());
  }
}
BENCHMARK(BM_HitTest)->ArgName("threshold")->Arg(0)->Arg(128);

}  // namespace
}  // namespace corvane

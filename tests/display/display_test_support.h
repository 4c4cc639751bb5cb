#pragma once
// Small helpers for display-tree tests: a hand-set clock, solid images,
// layers wired to a recording renderer and a hand-driven pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "display/corvane_layer.h"
#include "display/image_layer.h"
#include "display/layer_tween.h"
#include "render/null_renderer.h"
#include "display/pointer_source.h"
#include "render/software_surface.h"

namespace corvane::testing {

class CManualClock : public IClock {
 public:
  uint64_t Now() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint64_t now = 1000;
};

inline std::shared_ptr<ISurface> SolidImage(int32_t width, int32_t height, uint32_t argb,
                                            int format = kPixelFormatArgb) {
  auto surface = std::make_shared<CSurface>();
  surface->Init(width, height, format, 0);
  surface->Fill(argb);
  return surface;
}

// A tween that runs until told otherwise and counts how it was ended.
class CFakeTween : public ILayerTween {
 public:
  bool IsRunning() const override { return running; }
  void Cancel() override {
    ++cancels;
    running = false;
  }
  void Finish() override {
    ++finishes;
    running = false;
  }
  bool running = true;
  int cancels = 0;
  int finishes = 0;
};

struct CDisplayRig {
  std::shared_ptr<CRecordingRenderer> renderer = std::make_shared<CRecordingRenderer>();
  std::shared_ptr<CPointerState> pointer = std::make_shared<CPointerState>();
  CCorvaneLayerPtr root = CCorvaneLayer::MakeGroup();

  std::shared_ptr<CLayer> NewLayer(int32_t width = 10, int32_t height = 10) {
    auto layer = std::make_shared<CLayer>(renderer, pointer);
    layer->SetSurface(SolidImage(width, height, 0xFF808080u));
    return layer;
  }
  CCorvaneLayerPtr NewNode(int32_t width = 10, int32_t height = 10) {
    return CCorvaneLayer::MakeImageLayer(NewLayer(width, height));
  }
  // One engine frame: the update pass, then the draw pass.
  void Frame() {
    root->Update(CMatrix2D(), 255);
    pointer->EndFrame();
    renderer->calls.clear();
    root->Draw(CMatrix2D(), 255);
  }
  // Which of the named nodes' front layers were drawn, in drawing order.
  std::vector<const CLayer*> Drawn() const {
    std::vector<const CLayer*> out;
    for (const auto& call : renderer->calls) out.push_back(call.layer);
    return out;
  }
};

inline const CLayer* FrontLayerOf(const CDisplayNodePtr& node) {
  auto set = std::dynamic_pointer_cast<CProgressiveLayerSet>(node);
  return set ? dynamic_cast<const CLayer*>(set->GetFrontLayer().get()) : nullptr;
}

}  // namespace corvane::testing

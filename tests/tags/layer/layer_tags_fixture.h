#pragma once
// Runs the interpreter in-process over a game folder holding the layer
// fixture images (fixtures/layers, made by make_layer_fixtures.sh), with a
// hand-driven mouse, and reads back layers, history and pixels.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display/animation_layer.h"
#include "display/corvane_layer.h"
#include "engine/engine_fixture.h"
#include "render/software_surface.h"
#include "input/fake_input_source.h"
#include "motion/tween_registry.h"

namespace corvane::testing {

class LayerTagsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* name : {"pad.png", "sprite.png", "grey.png", "small_grey.png", "frame_a.png", "frame_b.png"})
      game.Write(name, ReadFixture(name));
  }

  void TearDown() override {
    // Tweens may hold layers of this engine: none may outlive it.
    CTweenRegistry::Instance().DeleteAllTweens();
    if (engine) engine->Input().SetSource(nullptr);  // the mouse goes first
    EngineTest::TearDown();
    engine.reset();
  }

  // A frame of the main loop: input, tweens, then the interpreter.
  void LoopFrame() {
    clock->NextFrame();
    engine->Input().Update(clock->Now());
    CTweenRegistry::Instance().UpdateTweens(clock->Now());
    engine->Update(clock->Now());
  }

  static std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/tags/layer/fixtures/layers/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void SetConfig(const char* name, int value) { CDynamicVariables::Instance().SetInt(name, value); }

  // Boots main.iet and runs frames until it stops or ends.
  void Boot(const std::string& script, int frames = 3) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&mouse);
    Step(frames);
  }
  // Engine frames with the input polled first, as the frame loop does.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock->NextFrame();
      engine->Input().Update(clock->Now());
      engine->Update(clock->Now());
    }
  }
  // One frame with the left button pressed at (x, y), one with it released.
  void ClickAt(int32_t x, int32_t y) {
    mouse.pointer = CPoint(x, y);
    mouse.down[kKeyLeftButton] = true;
    Step();
    mouse.down[kKeyLeftButton] = false;
    Step();
  }
  // Runs one tag as the script would (or as a replay, with internal).
  void Tag(const std::string& name, CScriptBlock::Params params, bool internal = false) {
    engine->ExecuteBlock(CScriptBlock(name, std::move(params), 1), internal);
  }

  CCorvaneLayerPtr Root() { return engine->Graphics().Root(); }
  // The node at path in the prepared (back) tree, or null.
  CCorvaneLayer* Node(const std::string& path) { return dynamic_cast<CCorvaneLayer*>(Root()->FindChildRaw(path)); }
  void Commit() { Root()->Commit(); }

  // The tag names recorded for path, in order.
  std::vector<std::string> HistoryNames(const std::string& path) {
    std::vector<std::string> names;
    auto found = engine->LayerTags().find(path);
    if (found != engine->LayerTags().end())
      for (const CScriptBlock& block : found->second) names.push_back(block.name);
    return names;
  }
  bool HasHistory(const std::string& path) { return engine->LayerTags().count(path) != 0; }

  // The pixel of the layer's image (0xAARRGGBB, or the grey byte).
  int64_t ImagePixel(const std::string& path, int32_t x, int32_t y) {
    CCorvaneLayer* node = Node(path);
    if (!node || !node->GetSurface()) return -2;
    std::shared_ptr<ISurface> image = node->GetSurface();
    image->Lock();
    int64_t pixel = image->GetPixel(CPoint(x, y));
    image->Unlock();
    return pixel;
  }
  // Commits, draws one frame and reads a screen pixel (0xAARRGGBB).
  int64_t ScreenPixel(int32_t x, int32_t y) {
    Commit();
    engine->Graphics().DrawFrame();
    CSurface shot;
    engine->Graphics().Renderer().Capture(shot);
    shot.Lock();
    int64_t pixel = shot.GetPixel(CPoint(x, y));
    shot.Unlock();
    return pixel;
  }
  // Log lines containing text.
  std::vector<std::string> LogWith(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
  }

  CFakeInputSource mouse;
};

}  // namespace corvane::testing

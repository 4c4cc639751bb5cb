#pragma once
// The engine with keys the test presses frame by frame, and stand-ins for
// the message layers, sound, video, backlog and window whose answers the
// test sets and whose calls it counts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/wait_sources.h"
#include "input/fake_input_source.h"
#include "input/input.h"

namespace corvane::testing {

class CFakeMessages : public IMessageLayerState {
 public:
  std::string CurrentName() override { return ""; }
  bool IsTextComplete() override { return textComplete; }
  void ShowRestOfText() override {
    ++restShown;
    textComplete = true;
  }
  bool AreEffectsFinished() override { return effectsFinished; }
  void RunEffects(EMessageEffect which, bool) override { effects.push_back(which); }
  void ShowClickGlyph(bool page) override { glyph = page ? "page" : "line"; }
  void HideClickGlyph() override { glyph.clear(); }
  void SetMessagesVisible(bool value) override { visible = value; }

  bool textComplete = true;
  bool effectsFinished = true;
  int restShown = 0;
  std::vector<EMessageEffect> effects;
  std::string glyph;
  bool visible = true;
};

class CFakeSound : public ISoundState {
 public:
  bool IsChannelPlaying(const std::string& channel) override { return channel == playing; }
  void SetFinishHandler(bool music, const std::string& channel, const CScriptBlock& block) override {
    finishHandlers.push_back({music ? std::string("music") : channel, block.Get("label")});
  }
  std::string playing;  // the one channel that plays ("" none)
  std::vector<std::pair<std::string, std::string>> finishHandlers;
};

class CFakeVideo : public IVideoPlayback {
 public:
  bool IsPlaying() override { return playing; }
  int32_t SkipMode() override { return skipMode; }
  void Stop() override {
    ++stops;
    playing = false;
  }
  bool playing = true;
  int32_t skipMode = 1;
  int stops = 0;
};

class CFakeBacklog : public IBacklogView {
 public:
  bool Open() override {
    if (empty) return true;
    page = 0;
    return false;
  }
  void Reveal() override {}
  void Close() override { ++closes; }
  void Older() override { ++page; }
  void Newer() override { --page; }
  bool IsNewestShown() override { return page == 0; }
  std::string ExtraLayer() override { return ""; }
  std::vector<std::string> HiddenLayers() override { return {}; }
  bool empty = false;
  int page = 0;
  int closes = 0;
};

class CFakeWindow : public IEngineWindow {
 public:
  void SetTitle(const std::string& value) override { title = value; }
  void ToggleFullScreen() override { ++toggles; }
  bool IsFullScreen() const override { return toggles % 2 == 1; }
  void ShowMessage(const std::string& caption, const std::string& text) override {
    messages.push_back({caption, text});
  }
  std::string title;
  int toggles = 0;
  std::vector<std::pair<std::string, std::string>> messages;
};

class WaitTest : public EngineTest {
 protected:
  // Boots a one-file game (plus extra files written before) and runs its
  // first frame with no key down.
  void Boot(const std::string& mainScript) {
    game.Write("main.iet", mainScript);
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&keys);
    engine->SetWindow(&window);
    CWaitSources& sources = engine->WaitSources();
    sources.messages = messages;
    sources.sound = sound;
    sources.video = video;
    sources.backlog = backlog;
    Step();
  }
  // One frame in which exactly these keys are down; a key down in the
  // previous frame too counts as held, not pushed.
  void Step(std::initializer_list<int32_t> down = {}) {
    keys.down = {};
    for (int32_t key : down) keys.down[static_cast<size_t>(key)] = true;
    clock->NextFrame();
    engine->Input().Update(clock->Now());
    engine->Update(clock->Now());
  }
  // A key pushed in one frame and released in the next.
  void Press(int32_t key) {
    Step({key});
    Step();
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Frames until the variable gets a value (-1 when it does not within limit).
  int FramesUntilSet(const std::string& name, int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (!Var(name).empty()) return i;
    }
    return -1;
  }

  CFakeInputSource keys;
  CFakeWindow window;
  std::shared_ptr<CFakeMessages> messages = std::make_shared<CFakeMessages>();
  std::shared_ptr<CFakeSound> sound = std::make_shared<CFakeSound>();
  std::shared_ptr<CFakeVideo> video = std::make_shared<CFakeVideo>();
  std::shared_ptr<CFakeBacklog> backlog = std::make_shared<CFakeBacklog>();
};

}  // namespace corvane::testing

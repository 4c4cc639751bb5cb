// A game's layers rebuilt from their recorded history must look like the
// layers the game built: seeded random runs of the layer, tween and
// animation tags are replayed into a fresh engine and both trees compared.
#include "tags/layer/layer_history_replay.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tags/layer/layer_tags_fixture.h"
#include "display/tree_snapshot.h"
#include "motion/tween_registry.h"

namespace corvane::testing {
namespace {

class LayerHistoryReplayTest : public LayerTagsTest {
 protected:
  // A fresh engine on the same game folder, as loading a save starts.
  void Restart() {
    CTweenRegistry::Instance().DeleteAllTweens();
    engine->Input().SetSource(nullptr);
    engine.reset();
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&mouse);
    LoopFrame();
  }
  std::vector<std::string> Front() { return SnapshotVisibleTree(Root(), ETreeGeneration::Front); }
};

// Paths the runs work on: top-level layers, layers inside groups, and a
// group path that can also become an image layer (then its children go).
const char* const kIds[] = {"a", "b", "c", "d", "a.b", "a.c", "b.x", "d.y.z"};
const char* const kEventTypes[] = {"click", "rollover", "rollout", "dragin", "drag", "dragout"};
const char* const kEventModes[] = {"init", "reset", "enable", "disable"};
const char* const kTweenParams[] = {"left", "top", "alpha", "rotate", "xscale", "yscale"};
const char* const kLayerModes[] = {"normal", "add", "multiply", "screen"};

// Builds and runs one random step. Layers share the two image files, so
// the surface cache hands the same image to several layers.
class CRandomRun {
 public:
  CRandomRun(CCorvane& engine, std::function<void()> frame, uint32_t seed)
      : engine(engine), frame(std::move(frame)), random(seed) {}

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
  int Range(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  std::string Id() { return kIds[Pick(8)]; }
  std::string Number(int low, int high) { return std::to_string(Range(low, high)); }

  CScriptBlock::Params Properties() {
    CScriptBlock::Params params;
    const int count = Range(1, 3);
    for (int i = 0; i < count; ++i) {
      switch (Pick(14)) {
        case 0: params["left"] = Number(-40, 40); break;
        case 1: params["top"] = Number(-40, 40); break;
        case 2: params["alpha"] = Number(0, 255); break;
        case 3: params["xscale"] = Number(25, 200); break;
        case 4: params["yscale"] = Number(25, 200); break;
        case 5: params["rotate"] = Number(0, 359); break;
        case 6: params["visible"] = Number(0, 1); break;
        case 7: params["layermode"] = kLayerModes[Pick(4)]; break;
        case 8: params["clickablethreshold"] = Number(0, 255); break;
        case 9: params["anchorx"] = Number(-10, 10); break;
        case 10: params["anchory"] = Number(-10, 10); break;
        case 11: params["clip"] = Number(0, 3) + "," + Number(0, 3) + "," + Number(1, 8) + "," + Number(1, 8); break;
        case 12: params[Pick(2) ? "reversex" : "reversey"] = Number(0, 1); break;
        default: params["draggable"] = Number(0, 1); break;
      }
    }
    return params;
  }

  void Step() {
    const int roll = Pick(100);
    if (roll < 24) {
      Run("lyc", {{"id", Id()}, {"file", Pick(2) ? "sprite" : "pad"}});
    } else if (roll < 28) {
      Run(Pick(2) ? "lydel" : "animedel", {{"id", Id()}});
    } else if (roll < 50) {
      CScriptBlock::Params params = Properties();
      params["id"] = Pick(12) ? Id() : "!";
      Run("lyprop", params);
    } else if (roll < 60) {
      CScriptBlock::Params params{{"id", Id()}, {"type", kEventTypes[Pick(6)]}, {"mode", kEventModes[Pick(4)]},
                                  {"handler", "onEvent"}};
      if (Pick(2)) params["penetration"] = Number(0, 1);
      Run("lyevent", params);
    } else if (roll < 67) {
      Run("lyedit", {{"id", Id()}, {"mode", "negative"}});
    } else if (roll < 75) {
      // A finite tween, played to its end before the next step.
      const int msec = Range(1, 12);  // at most one frame per run
      CScriptBlock::Params params{{"id", Pick(10) ? Id() : "!"}, {"param", kTweenParams[Pick(6)]},
                                  {"from", Number(0, 200)}, {"to", Number(0, 200)}, {"msec", std::to_string(msec)}};
      const int kind = Pick(6);
      if (kind == 0) params["yoyo"] = Number(0, 3);
      if (kind == 1) params["repeat"] = Number(0, 2);
      if (kind == 2) params["delete"] = "1";  // the layer goes with the tween's end
      Run("lytween", params);
      for (int i = 0; i < 6; ++i) frame();
    } else if (roll < 80) {
      CScriptBlock::Params params{{"id", Pick(10) ? Id() : "!"}, {"param", kTweenParams[Pick(6)]},
                                  {"from", Number(0, 200)}, {"to", Number(0, 200)}, {"msec", Number(20, 60)}};
      params[Pick(2) ? "loop" : "yoyo"] = "-1";
      Run("lytween", params);
    } else if (roll < 84) {
      Run("lytweendel", {{"id", Id()}});
    } else if (roll < 94) {
      const int mode = Pick(3);
      CScriptBlock::Params params{{"id", Id()}};
      if (mode == 0) {
        params["mode"] = "init";
        params["file"] = "frame_a.png";
      } else if (mode == 1) {
        params["mode"] = "add";
        params["file"] = "frame_b.png";
        params["time"] = Number(1, 4) + "00";
        params["left"] = Number(-5, 5);
      } else {
        params["mode"] = "end";
        params["time"] = "500";
      }
      Run("anime", params);
    } else {
      Run("flip", {});
    }
    frame();
  }

  // Stops every tween where it is (an endless one cannot be saved running),
  // then shows the prepared tree.
  void Finish() {
    for (const char* id : kIds) Run("lytweendel", {{"id", id}});
    Run("lytweendel", {{"id", "!"}});
    Run("flip", {});
  }

 private:
  void Run(const std::string& name, CScriptBlock::Params params) {
    engine.ExecuteBlock(CScriptBlock(name, std::move(params), ++line), false);
  }

  CCorvane& engine;
  std::function<void()> frame;
  std::mt19937 random;
  int32_t line = 0;
};

class LayerHistoryReplaySeeds : public LayerHistoryReplayTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(LayerHistoryReplaySeeds, ReplayedHistoryRebuildsTheShownTree) {
  Boot("[stop]\n");
  CRandomRun run(*engine, [this] { LoopFrame(); }, GetParam());
  for (int i = 0; i < 400; ++i) run.Step();
  run.Finish();
  LoopFrame();
  const std::vector<std::string> played = Front();
  const CCorvane::LayerHistory history = engine->LayerTags();
  ASSERT_GT(played.size(), 1u) << "the run left no layer to compare";

  Restart();
  EXPECT_FALSE(ReplayLayerHistory(*engine, history));
  EXPECT_TRUE(engine->LayerTags().empty()) << "a replay must not record itself again";
  engine->ExecuteBlock(CScriptBlock("flip", {}, 1), false);
  LoopFrame();
  EXPECT_EQ(Front(), played);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LayerHistoryReplaySeeds, ::testing::Values(1u, 2u, 3u, 5u, 7u, 11u, 42u, 77u, 1234u, 4321u, 99991u, 20261213u));

TEST_F(LayerHistoryReplayTest, EveryLayerExistsBeforeAnyIsChanged) {
  // The group "p" exists only through the lyc of "p.q", yet its record
  // sorts first: replayed in path order alone its lyprop would find nothing.
  Boot("[lyc id=p.q file=pad][lyprop id=p left=7][lyc id=z file=sprite][lyprop id=p.q top=3][stop]\n");
  Commit();
  const std::vector<std::string> played = Front();
  const CCorvane::LayerHistory history = engine->LayerTags();
  Restart();
  ASSERT_FALSE(ReplayLayerHistory(*engine, history));
  Commit();
  EXPECT_EQ(Front(), played);
}

TEST_F(LayerHistoryReplayTest, TheRootKeepsItsRecordThroughADeletingTween) {
  // A deleting tween on the root deletes nothing; the root's record stays,
  // and stopping the tweens records the prepared value, not the shown one.
  Boot("[lyprop id=! left=5][lytween id=! param=rotate from=0 to=10 msec=1 delete=1][stop]\n");
  for (int i = 0; i < 4; ++i) LoopFrame();
  Tag("lyprop", {{"id", "!"}, {"rotate", "42"}});
  Tag("lytweendel", {{"id", "!"}});
  EXPECT_EQ(HistoryNames("!"), std::vector<std::string>{"lyprop"});
  const CCorvane::LayerHistory history = engine->LayerTags();
  ASSERT_EQ(history.count("!"), 1u);
  EXPECT_EQ(history.at("!").front().Get("left"), "5");
  EXPECT_EQ(history.at("!").front().Get("rotate"), "42");
  Commit();
  const std::vector<std::string> played = Front();
  Restart();
  ASSERT_FALSE(ReplayLayerHistory(*engine, history));
  Commit();
  EXPECT_EQ(Front(), played);
}

TEST_F(LayerHistoryReplayTest, AnAnimationsGroupExistsBeforeItsPropertiesReplay) {
  Boot("[anime id=g.x mode=init file=frame_a][lyprop id=g left=12][stop]\n");
  Commit();
  const std::vector<std::string> played = Front();
  const CCorvane::LayerHistory history = engine->LayerTags();
  Restart();
  ASSERT_FALSE(ReplayLayerHistory(*engine, history));
  Commit();
  EXPECT_EQ(Front(), played);
  EXPECT_TRUE(LogWith("見つかりません").empty());
}

}  // namespace
}  // namespace corvane::testing

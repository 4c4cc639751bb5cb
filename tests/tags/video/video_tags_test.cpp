// The video tag's layer mode: an MJA movie inside a layer of the tree,
// played on the engine's fixed-step clock. The frames are ffmpeg's test
// pattern, 48 x 32, five of them at 10 per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "graphics/image_tools.h"

namespace corvane::testing {
namespace {

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

class VideoLayerTest : public EngineTest {
 protected:
  static void SetUpTestSuite() {
    if (!HaveTool("ffmpeg")) return;
    CTempFolder folder;
    if (!RunTool(ToolPath("ffmpeg") + " -loglevel error -f lavfi -i testsrc=size=48x32:rate=10 -frames:v 5 -q:v 4 " +
                 Quote(folder / "f%d.jpg")))
      return;
    std::string bytes = "MJA";
    bytes.push_back('\0');
    Put32(bytes, 10);
    for (int i = 1; i <= 5; ++i) {
      const std::string frame = folder.Read("f" + std::to_string(i) + ".jpg");
      if (frame.empty()) return;
      Put32(bytes, static_cast<uint32_t>(frame.size()));
      bytes += frame;
    }
    movie = new std::string(std::move(bytes));
  }
  static void TearDownTestSuite() {
    delete movie;
    movie = nullptr;
  }
  void SetUp() override {
    EngineTest::SetUp();
    if (!movie) GTEST_SKIP() << "ffmpeg needed";
    game.Write("anim.mja", *movie);
  }
  void Boot(const std::string& script) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
    Step();
  }
  // A frame as the program runs it: the update, then the drawing, which
  // advances the movies of the layers drawn.
  void Step() {
    Frame();
    engine->Graphics().DrawFrame();
  }
  int FramesUntilSet(const std::string& name, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (!Var(name).empty()) return i;
    }
    return -1;
  }
  CCorvaneLayerPtr Layer(const std::string& id) {
    CCorvaneLayerPtr layer;
    return engine->Graphics().Root()->FindLayer(id, layer) ? nullptr : layer;
  }

  static std::string* movie;
};

std::string* VideoLayerTest::movie = nullptr;

TEST_F(VideoLayerTest, FilesThatCannotPlayAreReportedAndMakeNothing) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"nosuch", "main.iet(1): [video file=\"nosuch\"] 指定されたファイルは見つかりません。"},
      {"notes.txt", "main.iet(1): [video file=\"notes.txt\"] 指定されたファイルは非対応形式です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    log.clear();
    game.Write("notes.txt", "not a movie at all\n");
    Boot(std::string("[video id=mv file=") + c.file + "][flip][var name=t.after data=1][stop]\n");
    EXPECT_EQ(log, std::vector<std::string>{c.message});
    EXPECT_FALSE(Layer("mv"));
    EXPECT_EQ(engine->LayerTags().count("mv"), 0u);
    EXPECT_EQ(Var("t.after"), "1") << "the script goes on";
  }
}

TEST_F(VideoLayerTest, ANameWithoutExtensionFindsTheMjaFileAndTheScriptGoesOn) {
  Boot("[video id=mv file=anim][flip][var name=t.after data=1][stop]\n");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Var("t.after"), "1");
  CCorvaneLayerPtr layer = Layer("mv");
  ASSERT_TRUE(layer);
  ASSERT_TRUE(layer->GetMoviePlayer());
  EXPECT_EQ(layer->GetMoviePlayer()->GetFrameCount(), 5u);
  EXPECT_TRUE(layer->IsMoviePlaying());
  // Turned and scaled about its centre.
  EXPECT_EQ(layer->GetAnchorX(), 24);
  EXPECT_EQ(layer->GetAnchorY(), 16);
  // A loaded game makes it again from this block.
  ASSERT_EQ(engine->LayerTags()["mv"].size(), 1u);
  EXPECT_EQ(engine->LayerTags()["mv"][0].name, "video");
  EXPECT_EQ(engine->LayerTags()["mv"][0].Get("file"), "anim");
}

TEST_F(VideoLayerTest, AMovieReplacesWhatWasAtItsPlace) {
  Boot("[video id=mv file=anim][video id=mv.child file=anim][flip][video id=mv file=anim.mja][flip][stop]\n");
  ASSERT_TRUE(Layer("mv"));
  EXPECT_FALSE(Layer("mv.child"));
  EXPECT_EQ(engine->LayerTags().count("mv.child"), 0u);
  EXPECT_EQ(engine->LayerTags()["mv"][0].Get("file"), "anim.mja");
}

TEST_F(VideoLayerTest, WaitEndsWhenAMovieWithoutLoopHoldsItsLastFrame) {
  Boot("[video id=mv file=anim][flip][wait video=mv][var name=t.after data=1][stop]\n");
  // Started by its first drawing (frame 1), the movie reaches its last
  // picture 400 ms later, in the drawing of frame 25; the wait sees it
  // stopped in the next frame.
  EXPECT_EQ(FramesUntilSet("t.after", 120), 25);
  CCorvaneLayerPtr layer = Layer("mv");
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->GetMoviePlayer()->GetCurrentFrame(), 4);
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(layer->GetMoviePlayer()->GetCurrentFrame(), 4) << "it keeps its last frame";
}

TEST_F(VideoLayerTest, ALoopingMovieHoldsTheWaitUntilItsLayerIsDeleted) {
  Boot("[video id=mv file=anim loop=1][flip][wait video=mv][var name=t.after data=1][stop]\n");
  std::vector<int64_t> shown;
  for (int i = 0; i < 120; ++i) {
    Step();
    if (CCorvaneLayerPtr layer = Layer("mv")) shown.push_back(layer->GetMoviePlayer()->GetCurrentFrame());
  }
  EXPECT_EQ(Var("t.after"), "");
  ASSERT_EQ(shown.size(), 120u);
  // Round and round: the last picture is followed by the first again.
  int wraps = 0;
  for (size_t i = 1; i < shown.size(); ++i)
    if (shown[i - 1] == 4 && shown[i] == 0) ++wraps;
  EXPECT_GE(wraps, 3);
  CScriptBlock lydel;
  lydel.name = "lydel";
  lydel.params["id"] = "mv";
  engine->ExecuteBlock(lydel, false);
  Step();
  EXPECT_EQ(Var("t.after"), "1");
  EXPECT_EQ(engine->LayerTags().count("mv"), 0u);
}

}  // namespace
}  // namespace corvane::testing

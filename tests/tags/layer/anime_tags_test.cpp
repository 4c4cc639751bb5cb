// The anime tag: frames by time, the loop end, frame offsets, messages and
// the history record.
#include <gmock/gmock.h>

#include "layer_tags_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Names = std::vector<std::string>;

// The colours are 64-bit ARGB values compared with ScreenPixel.
constexpr int64_t kRed = 0xFFFF0000;   // frame_a.png
constexpr int64_t kBlue = 0xFF0000FF;  // frame_b.png
// Black is what the screen shows where no frame covers the pixel.
constexpr int64_t kBlack = 0xFF000000;

class AnimeTagTest : public LayerTagsTest {
 protected:
  std::shared_ptr<CAnimationLayer> Animation(const std::string& path) {
    CCorvaneLayer* node = Node(path);
    // The animation is the node's back holder. The result is null when the node is missing or the
    // holder is not a CAnimationLayer.
    return node ? std::dynamic_pointer_cast<CAnimationLayer>(node->GetBackHolder()) : nullptr;
  }
  // The screen pixel at (x, y) once elapsed milliseconds have gone by since
  // the animation at path started.
  int64_t PixelAfter(const std::string& path, uint64_t elapsed, int32_t x = 1, int32_t y = 1) {
    // The clock restarts at frame 0 and advances by whole frames, so the pixel is read at the
    // first frame time at or past start plus elapsed.
    const uint64_t target = Animation(path)->GetStartTime() + elapsed;
    clock->SetFrame(0);
    while (clock->Now() < target) clock->NextFrame();
    return ScreenPixel(x, y);
  }
};

TEST_F(AnimeTagTest, FramesShowByTimeAndLoopAtTheEnd) {
  Boot("[anime id=an mode=init file=frame_a]\n[anime id=an mode=add file=frame_b time=100]\n"
       "[anime id=an mode=end time=200]\n[stop]\n");
  EXPECT_THAT(log, IsEmpty());
  ASSERT_NE(Node("an"), nullptr);
  EXPECT_EQ(Node("an")->GetKind(), kNodeWrapped);
  EXPECT_EQ(HistoryNames("an"), (Names{"anime", "anime", "anime"}));
  EXPECT_EQ(PixelAfter("an", 50), kRed);
  EXPECT_EQ(PixelAfter("an", 150), kBlue);
  // Frames start at 0 and 100, and the end is at 200, so 250 ms wraps to 50 and shows frame_a
  // again.
  EXPECT_EQ(PixelAfter("an", 250), kRed) << "wrapped at 200";
}

TEST_F(AnimeTagTest, WithoutAnEndTheLastFrameIsNotShownPastItsStart) {
  Boot("[anime id=an mode=init file=frame_a]\n[anime id=an mode=add file=frame_b time=100]\n[stop]\n");
  EXPECT_EQ(PixelAfter("an", 50), kRed);
  // With no end time, 150 ms past the last frame's start shows black.
  EXPECT_EQ(PixelAfter("an", 150), kBlack);
}

TEST_F(AnimeTagTest, AddAtAnExistingTimeReplacesThatFrame) {
  // The frame added at time 0 replaces frame_a.
  Boot("[anime id=an mode=init file=frame_a]\n[anime id=an mode=add file=frame_b time=0]\n"
       "[anime id=an mode=end time=200]\n[stop]\n");
  EXPECT_EQ(PixelAfter("an", 50), kBlue);
}

TEST_F(AnimeTagTest, EachFrameTakesItsOwnOffset) {
  Boot("[anime id=an mode=init file=frame_a left=20 top=10]\n[anime id=an mode=end time=200]\n[stop]\n");
  // The offset moves frame_a by 20 and 10, so (21, 11) is red and (1, 1) lies outside the frame.
  EXPECT_EQ(PixelAfter("an", 50, 21, 11), kRed);
  EXPECT_EQ(PixelAfter("an", 50, 1, 1), kBlack);
}

TEST_F(AnimeTagTest, InitReplacesWhatWasThereAndRestartsTheRecord) {
  // init removes the child an.x along with its history, and the record of an starts over with only
  // the init tag.
  Boot("[lyc id=an.x file=pad]\n[lyprop id=an left=4]\n[anime id=an mode=init file=frame_a]\n[stop]\n");
  EXPECT_EQ(Root()->FindChildRaw("an.x"), nullptr);
  EXPECT_FALSE(HasHistory("an.x"));
  EXPECT_EQ(HistoryNames("an"), Names{"anime"});
  EXPECT_EQ(engine->LayerTags()["an"][0].Get("mode"), "init");
}

TEST_F(AnimeTagTest, AddWithoutAnAnimationIsReported) {
  Boot("[lyc id=p file=pad]\n[anime id=p mode=add file=frame_b time=100]\n[anime id=q mode=end time=100]\n"
       "[anime id=r mode=init file=nothing]\n[stop]\n");
  // p is an image layer, not an animation, and q does not exist. r's file is missing, so no node
  // is made for it.
  EXPECT_THAT(log, ElementsAre("main.iet(2): [anime id=\"p\"] 指定されたアニメーションが見つかりません。",
                               "main.iet(3): [anime id=\"q\"] 指定されたアニメーションが見つかりません。",
                               "main.iet(4): [anime file=\"nothing\"] 指定されたファイルは見つからないか、非対応形式です。"));
  EXPECT_EQ(HistoryNames("p"), Names{"lyc"});
  EXPECT_EQ(Node("r"), nullptr);
  EXPECT_EQ(engine->Graphics().Surfaces().GetInUse().count("frame_b"), 0u) << "the unused frame was released";
}

TEST_F(AnimeTagTest, FramesAddedWhileShownWaitForTheNextCommit) {
  Boot("[anime id=an mode=init file=frame_a]\n[stop]\n");
  Commit();
  // After Commit the shown front holder is fixed, and the add changes only the back holder.
  Tag("anime", {{"id", "an"}, {"mode", "add"}, {"file", "frame_b"}, {"time", "100"}});
  auto shown = std::dynamic_pointer_cast<CAnimationLayer>(Node("an")->GetFrontHolder());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetFrames().size(), 1u);
  EXPECT_EQ(Animation("an")->GetFrames().size(), 2u);
  // The back copy keeps the shown start time, so adding a frame does not restart the animation.
  EXPECT_EQ(Animation("an")->GetStartTime(), shown->GetStartTime()) << "the clock keeps running";
}

}  // namespace
}  // namespace corvane::testing

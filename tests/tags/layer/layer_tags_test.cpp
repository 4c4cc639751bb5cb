// The layer tags lyc, lydel/animedel, lyprop and lyedit: the tree they
// build, their messages, and the layer history a loaded game is rebuilt from.
#include <gmock/gmock.h>

#include "layer_tags_fixture.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Names = std::vector<std::string>;

// The 0xAARRGGBB value of every pad.png pixel these tests read, as returned by ImagePixel and
// ScreenPixel.
constexpr int64_t kPad = 0xFF204060;  // pad.png, opaque

// lyc puts the anchor at the image's centre: pad is 10 wide, so the anchor is (5, 5). The layer is
// drawn only after ScreenPixel commits the tree. (2, 2) falls inside the pad, while (12, 2) falls
// outside it and shows the opaque black background.
TEST_F(LayerTagsTest, LycBuildsAnAnchoredLayerShownAfterCommitAndRecordsIt) {
  Boot("[lyc id=bg file=pad]\n[stop]\n");
  CCorvaneLayer* bg = Node("bg");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->GetKind(), kNodeImageLayer);
  EXPECT_EQ(bg->GetWidth(), 10);
  EXPECT_EQ(bg->GetAnchorX(), 5);
  EXPECT_EQ(bg->GetAnchorY(), 5);
  EXPECT_EQ(ImagePixel("bg", 0, 0), kPad);
  EXPECT_TRUE(Root()->GetFrontChildren().empty()) << "the prepared tree is shown only after a commit";
  EXPECT_EQ(HistoryNames("bg"), Names{"lyc"});
  EXPECT_EQ(engine->LayerTags()["bg"][0].Get("file"), "pad");
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(ScreenPixel(2, 2), kPad);
  EXPECT_EQ(ScreenPixel(12, 2), 0xFF000000);
}

TEST_F(LayerTagsTest, LycWithMissingFileLeavesTheLayerAndItsHistory) {
  Boot("[lyc id=bg file=pad]\n[lyprop id=bg left=4]\n[lyc id=bg file=nothing]\n[stop]\n");
  EXPECT_THAT(log, ElementsAre("main.iet(3): [lyc file=\"nothing\"] 指定されたファイルは見つからないか、非対応形式です。"));
  ASSERT_NE(Node("bg"), nullptr);
  EXPECT_EQ(Node("bg")->GetBackHolder()->GetX(), 4);
  EXPECT_EQ(HistoryNames("bg"), (Names{"lyc", "lyprop"}));
}

// Whether lyc with this mask creates the layer at all, and whether the created layer ends up
// holding the mask.
struct MaskCase {
  const char* mask;
  bool created;
  bool masked;
};

class LycMaskTest : public LayerTagsTest, public ::testing::WithParamInterface<MaskCase> {};

// When the mask is refused, the whole lyc fails: the file message names the mask, no history is
// kept, and the cache reports nothing in use and a total of zero bytes.
TEST_P(LycMaskTest, MaskMustLoadAsAnEightBitImage) {
  const MaskCase& c = GetParam();
  Boot(std::string("[lyc id=m file=pad mask=") + c.mask + "]\n[stop]\n");
  CCorvaneLayer* node = Node("m");
  ASSERT_EQ(node != nullptr, c.created);
  if (c.created) {
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(node->GetMask() != nullptr, c.masked);
    return;
  }
  EXPECT_THAT(log, ElementsAre(std::string("main.iet(1): [lyc mask=\"") + c.mask +
                               "\"] 指定されたファイルは見つからないか、非対応形式です。"));
  EXPECT_FALSE(HasHistory("m"));
  // What the failed tag loaded went back to the cache (budget 0: dropped).
  EXPECT_THAT(engine->Graphics().Surfaces().GetInUse(), IsEmpty());
  EXPECT_EQ(engine->Graphics().Surfaces().GetTotal(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Masks, LycMaskTest,
                         ::testing::Values(MaskCase{"grey", true, true},
                                           // another size: the layer ignores it silently
                                           MaskCase{"small_grey", true, false},
                                           // loads, but 32-bit
                                           MaskCase{"sprite", false, false}, MaskCase{"nothing", false, false}));

// lyc on the group g turns it into an image layer 4 pixels wide, the width of sprite. The group's
// children go with the group, and so do their histories and the group's own lyprop. g.z would sit
// below an image layer, so it is never created, and no message is logged either.
TEST_F(LayerTagsTest, LycOnAnExistingIdReplacesLayerAndChildrenAndRestartsHistory) {
  Boot(
      "[lyc id=g.x file=pad]\n[lyc id=g.y file=sprite]\n[lyprop id=g left=3]\n[lyprop id=g.x left=1]\n"
      "[lyc id=g file=sprite]\n"
      // below an image layer there is no place: nothing happens, nothing is said
      "[lyc id=g.z file=pad]\n[stop]\n");
  ASSERT_NE(Node("g"), nullptr);
  EXPECT_EQ(Node("g")->GetKind(), kNodeImageLayer);
  EXPECT_EQ(Node("g")->GetWidth(), 4);
  EXPECT_EQ(Node("g")->GetBackHolder()->GetX(), 0) << "the old group's left went with it";
  EXPECT_EQ(Root()->FindChildRaw("g.x"), nullptr);
  EXPECT_EQ(Root()->FindChildRaw("g.z"), nullptr);
  EXPECT_EQ(HistoryNames("g"), Names{"lyc"});
  EXPECT_EQ(engine->LayerTags()["g"][0].Get("file"), "sprite");
  for (const char* gone : {"g.x", "g.y", "g.z"}) EXPECT_FALSE(HasHistory(gone)) << gone;
  EXPECT_THAT(log, IsEmpty());
}

// A second lyprop merges into the first record key by key. A key it repeats takes the new value
// (left 3 becomes 7), and keys it lacks keep the old value (top stays 2), while its new keys are
// added (alpha 128). After the commit, the top=9 change reaches only the prepared holder, and the
// getters keep reporting the shown values.
TEST_F(LayerTagsTest, TwoLypropMergeIntoOneRecordAndShowAfterCommit) {
  Boot("[lyc id=a file=pad]\n[lyprop id=a left=3 top=2]\n[lyprop id=a left=7 alpha=128]\n[stop]\n");
  EXPECT_EQ(HistoryNames("a"), (Names{"lyc", "lyprop"}));
  EXPECT_EQ(engine->LayerTags()["a"][1].params,
            (CScriptBlock::Params{{"id", "a"}, {"left", "7"}, {"top", "2"}, {"alpha", "128"}}));
  CCorvaneLayer* a = Node("a");
  EXPECT_EQ(a->GetNodeAlpha(), 128);
  Commit();
  Tag("lyprop", {{"id", "a"}, {"top", "9"}});
  EXPECT_EQ(a->GetX(), 7) << "shown";
  EXPECT_EQ(a->GetY(), 2) << "the change waits for the next commit";
  EXPECT_EQ(a->GetBackHolder()->GetY(), 9);
  EXPECT_EQ(a->GetAlpha(), 128);
}

// The root's record sits under the key "!". Its offset adds to every layer's position: a, drawn at
// (0, 0), now covers (31, 41), and g.b, at left 100, covers (131, 41). Nothing covers (1, 1) any
// more, so it shows black.
TEST_F(LayerTagsTest, LypropOnTheRootMovesEveryLayer) {
  Boot("[lyc id=a file=pad]\n[lyc id=g.b file=pad]\n[lyprop id=g.b left=100]\n[lyprop id=! left=30 top=40]\n[stop]\n");
  EXPECT_EQ(HistoryNames("!"), Names{"lyprop"});
  EXPECT_EQ(ScreenPixel(31, 41), kPad);
  EXPECT_EQ(ScreenPixel(131, 41), kPad);
  EXPECT_EQ(ScreenPixel(1, 1), 0xFF000000);
}

// After the commit, the left change makes the prepared layer separate from the shown one. The
// clickable threshold and draggable must then be written to both layers, and so must the later
// draggable=0, which the shown layer reflects at once.
TEST_F(LayerTagsTest, LypropThresholdAndDragReachBothGenerations) {
  Boot("[lyc id=a file=pad]\n[stop]\n");
  Commit();
  Tag("lyprop", {{"id", "a"}, {"left", "5"}});  // splits the prepared layer from the shown one
  Tag("lyprop", {{"id", "a"}, {"clickablethreshold", "128"}, {"draggable", "1"}});
  CCorvaneLayer* a = Node("a");
  ASSERT_NE(a->GetFrontLayer(), a->GetBackLayer());
  for (const auto& layer : {a->GetFrontLayer(), a->GetBackLayer()}) {
    EXPECT_EQ(layer->GetClickableThreshold(), 128);
    EXPECT_TRUE(layer->GetDraggable());
  }
  Tag("lyprop", {{"id", "a"}, {"draggable", "0"}});
  EXPECT_FALSE(a->GetFrontLayer()->GetDraggable());
}

// An id that starts with ~ names an entry of TopLevelObjects instead of a path in the layer tree.
// The change applies to that object at once, and the history is kept under the full "~msg" key.
TEST_F(LayerTagsTest, LypropReachesRegisteredObjectsByTilde) {
  Boot("[stop]\n");
  std::shared_ptr<ILayer> message = engine->Graphics().LayerFactory().Create();
  engine->Graphics().TopLevelObjects()["msg"] = message;
  Tag("lyprop", {{"id", "~msg"}, {"left", "12"}, {"visible", "0"}});
  EXPECT_EQ(message->GetX(), 12);
  EXPECT_FALSE(message->GetVisible());
  EXPECT_EQ(HistoryNames("~msg"), Names{"lyprop"});
}

// params are passed to Tag exactly as given.
struct MissingCase {
  const char* tag;
  CScriptBlock::Params params;
  const char* message;  // "" when the tag stays silent
};

class LayerTagsMissingTest : public LayerTagsTest, public ::testing::WithParamInterface<MissingCase> {};

// Debug level 2 makes the warnings reach the log. The check on size shows that each failing tag
// adds no history key: the map keeps only the key from the boot script's lyc.
TEST_P(LayerTagsMissingTest, UnknownIdsAreWarnedAboutAndNotRecorded) {
  const MissingCase& c = GetParam();
  SetConfig("ini.DebugLevel", 2);
  Boot("[lyc id=grp.a file=pad]\n[stop]\n");
  Tag(c.tag, c.params);
  if (*c.message)
    EXPECT_THAT(log, ElementsAre(c.message));
  else
    EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(engine->LayerTags().size(), 1u);
}

// grp exists as the group made by grp.a, so lyedit on it fails for a different reason, having no
// image, and logs a different message. lyevent and lydel on an unknown id fail without any
// message.
INSTANTIATE_TEST_SUITE_P(
    Tags, LayerTagsMissingTest,
    ::testing::Values(
        MissingCase{"lyprop", {{"id", "none"}, {"left", "1"}},
                    "main.iet(1): [lyprop id=\"none\"] 指定されたレイヤーが見つかりません。"},
        MissingCase{"lyprop", {{"id", "~none"}}, "main.iet(1): [lyprop id=\"~none\"] 指定されたレイヤーが見つかりません。"},
        MissingCase{"lydrag", {{"id", "grp.b"}}, "main.iet(1): [lydrag id=\"grp.b\"] 指定されたレイヤーが見つかりません。"},
        MissingCase{"lyedit", {{"id", "none"}, {"mode", "negative"}},
                    "main.iet(1): [lyedit id=\"none\"] 指定されたレイヤーが見つかりません。"},
        MissingCase{"lyedit", {{"id", "grp"}, {"mode", "negative"}},
                    "main.iet(1): [lyedit id=\"grp\"] このレイヤーにはサーフェイスがありません。"},
        MissingCase{"lyevent", {{"id", "none"}, {"type", "click"}, {"mode", "init"}}, ""},
        MissingCase{"lydel", {{"id", "none"}}, ""}));

// Deleting g removes g, g.a and g.b.c, along with their histories. gx and g2 share the letter g
// but are not below the group, so they keep theirs. The shown tree still holds g until the next
// commit. animedel deletes like lydel. A delete run with internal set removes the layer but leaves
// its history.
TEST_F(LayerTagsTest, LydelOfAGroupRemovesItsSubtreeAndTheirHistories) {
  Boot(
      "[lyc id=g.a file=pad]\n[lyc id=g.b.c file=pad]\n[lyprop id=g left=2]\n[lyc id=gx file=pad]\n"
      "[lyc id=g2 file=pad]\n[stop]\n");
  Commit();
  Tag("lydel", {{"id", "g"}});
  EXPECT_EQ(Node("g"), nullptr);
  EXPECT_EQ(Root()->GetFrontChildren().count("g"), 1u) << "still shown until the next commit";
  for (const char* gone : {"g", "g.a", "g.b.c"}) EXPECT_FALSE(HasHistory(gone)) << gone;
  EXPECT_TRUE(HasHistory("gx"));
  EXPECT_TRUE(HasHistory("g2"));
  Tag("animedel", {{"id", "gx"}});
  EXPECT_EQ(Node("gx"), nullptr);
  EXPECT_FALSE(HasHistory("gx"));
  Tag("lydel", {{"id", "g2"}}, /*internal=*/true);
  EXPECT_EQ(Node("g2"), nullptr);
  EXPECT_TRUE(HasHistory("g2")) << "a replayed delete leaves the history alone";
  EXPECT_THAT(log, IsEmpty());
}

// Debug level 3 turns on the size report, and the 1 MiB budget lets the released sprite stay
// cached. a and b share the pad entry, so deleting a leaves pad in use by b: 10 x 10 x 4 = 400
// bytes, which is 400 / 1048576, about 0.000381MB. sprite is 4 x 2 x 4 = 32 bytes, about
// 0.000031MB.
TEST_F(LayerTagsTest, LydelReportsImagesInUseAndCachedAtTraceLevel) {
  SetConfig("ini.DebugLevel", 3);
  SetConfig("ini.SurfaceCacheSize", 1 << 20);
  Boot("[lyc id=a file=pad]\n[lyc id=b file=pad]\n[lyc id=c file=sprite]\n[lydel id=c]\n[lydel id=a]\n[stop]\n");
  std::vector<std::string> active = LogWith("Active(");
  std::vector<std::string> cached = LogWith("Cache (");
  ASSERT_FALSE(active.empty());
  ASSERT_FALSE(cached.empty());
  // 10 x 10 x 4 bytes in use by b; the 4 x 2 sprite released into the cache.
  EXPECT_EQ(active.back(), "Active(0.000381MB): pad, ");
  EXPECT_EQ(cached.back(), "Cache (0.000031MB): sprite, ");
}

// XOR with 0x00FFFFFF flips the red, green and blue bytes and keeps alpha, so a second negation
// gives back the original pixel. Both edits are recorded.
TEST_F(LayerTagsTest, LyeditNegativeTwiceRestoresAndBothAreRecordedAndReplayed) {
  Boot("[lyc id=s file=sprite]\n[stop]\n");
  const int64_t original = ImagePixel("s", 1, 1);
  Tag("lyedit", {{"id", "s"}, {"mode", "negative"}});
  EXPECT_EQ(ImagePixel("s", 1, 1), original ^ 0x00FFFFFF) << "colour inverted, alpha kept";
  EXPECT_EQ(ImagePixel("s", 3, 1), original ^ 0x00FFFFFF) << "last pixel of the last row";
  Tag("lyedit", {{"id", "s"}, {"mode", "negative"}});
  EXPECT_EQ(ImagePixel("s", 1, 1), original);
  ASSERT_EQ(HistoryNames("s"), (Names{"lyc", "lyedit", "lyedit"}));

  // A loaded game replays the record without recording it again.
  const std::vector<CScriptBlock> record = engine->LayerTags()["s"];
  // The layers are cleared here but the history is not: running its three records with internal
  // set rebuilds the image step by step and adds no record, so the count stays at 3.
  engine->Graphics().ResetRoot();
  engine->ExecuteBlock(record[0], true);
  engine->ExecuteBlock(record[1], true);
  EXPECT_EQ(ImagePixel("s", 1, 1), original ^ 0x00FFFFFF);
  engine->ExecuteBlock(record[2], true);
  EXPECT_EQ(ImagePixel("s", 1, 1), original);
  EXPECT_EQ(HistoryNames("s").size(), 3u);
}

// lyedit works on a copy for the edited layer alone. The other layer sharing pad, and a load that
// comes later, both get the unedited picture.
TEST_F(LayerTagsTest, LyeditChangesOnlyTheEditedLayerNotTheCachedPicture) {
  SetConfig("ini.SurfaceCacheSize", 1 << 20);
  Boot("[lyc id=a file=pad]\n[lyc id=b file=pad]\n[lyedit id=a mode=negative]\n[lyc id=c file=pad]\n[stop]\n");
  EXPECT_EQ(ImagePixel("a", 0, 0), kPad ^ 0x00FFFFFF);
  EXPECT_EQ(ImagePixel("b", 0, 0), kPad) << "a layer sharing the file keeps the file's picture";
  EXPECT_EQ(ImagePixel("c", 0, 0), kPad) << "a later load is not the edited copy";
  // Once every layer let go, the cache keeps the unedited picture only.
  for (const char* id : {"a", "b", "c"}) Tag("lydel", {{"id", id}});
  Commit();
  ASSERT_EQ(engine->Graphics().Surfaces().GetCached().count("pad"), 1u);
  Tag("lyc", {{"id", "d"}, {"file", "pad"}});
  EXPECT_EQ(ImagePixel("d", 0, 0), kPad);
  // 400 bytes is one 10 x 10 x 4 picture: the cached pad that d now uses.
  EXPECT_EQ(engine->Graphics().Surfaces().GetTotal(), 400u) << "the edited copy is not counted as cached";
}

// An 8-bit image cannot be negated. The tag logs the pixel-access message, leaves every grey byte
// at 0x80, and adds no history record.
TEST_F(LayerTagsTest, LyeditOnAnEightBitImageRefusesWithoutWriting) {
  SetConfig("ini.DebugLevel", 2);
  Boot("[lyc id=g file=grey]\n[lyedit id=g mode=negative]\n[stop]\n");
  EXPECT_THAT(log, ElementsAre("main.iet(2): [lyedit id=\"g\"] このレイヤーはピクセル操作できません。lycタグで "
                               "useclickablethreshold を 1 にしないとピクセル操作できません。"));
  EXPECT_EQ(ImagePixel("g", 9, 9), 0x80);
  EXPECT_EQ(ImagePixel("g", 0, 0), 0x80);
  EXPECT_EQ(HistoryNames("g"), Names{"lyc"});
}

// With internal set, each tag acts (the layer exists, is moved and gets its handler), yet the
// layer history stays empty.
TEST_F(LayerTagsTest, ReplayedTagsActWithoutRecording) {
  Boot("[stop]\n");
  Tag("lyc", {{"id", "a"}, {"file", "pad"}}, true);
  Tag("lyprop", {{"id", "a"}, {"left", "3"}}, true);
  Tag("lyevent", {{"id", "a"}, {"type", "click"}, {"mode", "init"}, {"handler", "var"}}, true);
  ASSERT_NE(Node("a"), nullptr);
  EXPECT_EQ(Node("a")->GetBackHolder()->GetX(), 3);
  EXPECT_TRUE(Node("a")->GetHandler(kEventClick));
  EXPECT_TRUE(engine->LayerTags().empty());
}

}  // namespace
}  // namespace corvane::testing

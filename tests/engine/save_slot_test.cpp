// Slots: their bytes, and a game saved, reset and loaded again coming back
// as it was, with only what each record may run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/tree_snapshot.h"
#include "engine/slot_elements.h"
#include "tags/layer/layer_tags_fixture.h"
#include "text/tween_info_image.h"

namespace corvane::testing {
namespace {

std::string Le32(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string ImageOf(CSerializer& s) {
  const auto* image = s.Image();
  return std::string(reinterpret_cast<const char*>(image->data), image->size);
}

// The top-level index of a save file: tag -> offset within the image.
std::map<uint32_t, uint32_t> IndexOf(const std::string& file) {
  std::map<uint32_t, uint32_t> index;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(file[at + i])) << (8 * i);
    return v;
  };
  const uint32_t count = u32(8);
  for (uint32_t k = 0; k < count; ++k) index[u32(12 + 8 * k)] = u32(16 + 8 * k);
  return index;
}

std::vector<uint32_t> IndexTagsInFileOrder(const std::string& file) {
  std::vector<uint32_t> tags;
  for (uint32_t k = 0; k < IndexOf(file).size(); ++k) {
    uint32_t tag = 0;
    for (int i = 0; i < 4; ++i) tag |= static_cast<uint32_t>(static_cast<unsigned char>(file[12 + 8 * k + i])) << (8 * i);
    tags.push_back(tag);
  }
  return tags;
}

// The elements of a slot in the order they are written.
const std::vector<uint32_t> kSlotOrder = {1,  19, 2,  65, 36, 3,  4,  6,  51, 7,  8,  5,  9,  39, 57, 58, 35,
                                          68, 11, 12, 63, 13, 14, 59, 60, 15, 16, 17, 52, 61, 62, 37, 20, 18,
                                          56, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 33, 34, 38, 50, 69, 70,
                                          24, 25, 66, 67, 26, 53, 28, 29, 30, 64, 31};

std::string Without(std::vector<uint32_t> tags, std::initializer_list<uint32_t> drop) {
  std::string out;
  for (uint32_t tag : tags) {
    if (std::find(drop.begin(), drop.end(), tag) != drop.end()) continue;
    out += (out.empty() ? "" : " ") + std::to_string(tag);
  }
  return out;
}

class SaveSlotTest : public LayerTagsTest {
 protected:
  // The state a slot keeps, as the slot writes it, and the tree as drawn.
  struct CDump {
    std::string slot;
    std::vector<std::string> tree;
  };
  CDump Dump() {
    CSerializer s;
    engine->WriteSlot(s, true);
    Commit();
    return {ImageOf(s), SnapshotTree(Root(), ETreeGeneration::Front)};
  }
  std::string Slurp(const std::string& name) {
    std::ifstream in(game / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The walker's line for each file, or its fault.
  std::string Walk(const std::string& names) {
    std::string command = "/usr/bin/python3 " + std::string(CORVANE_SOURCE_DIR) + "/tests/save/slot_walker.py";
    std::istringstream list(names);
    std::string name;
    while (list >> name) command += " '" + (game / name) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0) out += "exit " + std::to_string(status);
    return out;
  }
};

TEST(SlotElements, IconAndRecipeImagesHaveFixedBytes) {
  CSerializer icon;
  icon.Write(7, CIconImage(true, "a.b"));
  const std::string nested = Le32(2) + Le32(1) + Le32(20) + Le32(2) + Le32(21) + std::string(1, '\1') + Le32(3) + "a.b";
  EXPECT_EQ(ImageOf(icon), Le32(1) + Le32(7) + Le32(12) + Le32(static_cast<uint32_t>(nested.size())) + nested);

  CTextRenderer::CTweenInfo info;
  info.param = 2;
  info.entire = true;
  info.ease = 3;
  info.diff = -5;
  info.msec = 300;
  info.delay = 20;
  info.randomdelay = false;
  info.loop = 1;
  info.out = true;
  CSerializer recipe;
  CTweenInfoImage(info).Serialize(recipe);
  // Index by tag; data in the order 5 8 4 3 7 6 9 2 1 after 76 index bytes.
  const std::string index = Le32(9) + Le32(1) + Le32(102) + Le32(2) + Le32(98) + Le32(3) + Le32(85) + Le32(4) +
                            Le32(81) + Le32(5) + Le32(76) + Le32(6) + Le32(93) + Le32(7) + Le32(89) + Le32(8) +
                            Le32(80) + Le32(9) + Le32(97);
  const std::string data = Le32(2) + std::string(1, '\1') + Le32(3) + Le32(static_cast<uint32_t>(-5)) + Le32(300) +
                           Le32(20) + std::string(1, '\0') + Le32(1) + std::string(1, '\1');
  EXPECT_EQ(ImageOf(recipe), index + data);

  CSerializer back;
  const std::string bytes = ImageOf(recipe);
  ASSERT_FALSE(back.Load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  CTweenInfoImage read;
  read.Deserialize(back);
  EXPECT_EQ(read.info.diff, -5);
  EXPECT_EQ(read.info.msec, 300);
  EXPECT_TRUE(read.info.out);
}

TEST_F(SaveSlotTest, SlotHeaderIndexAndKeyConfigurationElement) {
  Boot("[var name=z data=1]\n[var name=a data=2]\n[save file=s1.dat]\n[stop]\n");
  const std::string file = Slurp("s1.dat");
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(file.substr(0, 8), std::string("BOWS\xE8\x03\0\0", 8));
  // The index is in tag order; the elements follow in the order of writing.
  const std::vector<uint32_t> tags = IndexTagsInFileOrder(file);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  const auto index = IndexOf(file);
  ASSERT_EQ(index.count(65), 1u);
  EXPECT_EQ(file.substr(8 + index.at(65), 8), std::string("\4\0\0\0\0\0\0\0", 8));
  // The same game at the same point saves to the same bytes, run after run.
  ASSERT_FALSE(engine->SaveSlot("s2.dat", true));
  Boot("[var name=z data=1]\n[var name=a data=2]\n[save file=s1.dat]\n[stop]\n");
  ASSERT_FALSE(engine->SaveSlot("s3.dat", true));
  EXPECT_EQ(Slurp("s3.dat"), Slurp("s2.dat"));
  EXPECT_NE(Slurp("s3.dat"), file);
}

TEST_F(SaveSlotTest, AnIndependentWalkerReadsWrittenSlots) {
  // s1 with the backlog and no music; the automatic save at the click wait
  // without the backlog; the global and system files.
  Boot("[autosave allow=2]\n[lyc id=a file=pad]\nHello[rp]\n[save file=s1.dat]\nWorld\n@\n");
  ASSERT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Walk("s1.dat"), "S 1000 " + Without(kSlotOrder, {29}) + "\n");
  EXPECT_EQ(Walk("autosave.dat"), "S 1000 " + Without(kSlotOrder, {29, 31}) + "\n");
  EXPECT_EQ(Walk("saveg.dat system.dat"), "G 1000 1 2\nX 1000 1\n");
  // The walker does find faults: a byte less breaks the last element.
  std::string cut = Slurp("s1.dat");
  game.Write("cut.dat", cut.substr(0, cut.size() - 1));
  EXPECT_THAT(Walk("cut.dat"), ::testing::HasSubstr("fault"));
}

TEST_F(SaveSlotTest, SaveResetLoadGivesTheSameGame) {
  // A child whose parent group is moved: "a" sorts before "a.b", so the
  // move would find no group if the layers were not all made first.
  game.Write("macro.iet", "*setup\n[lyc id=a.b file=sprite left=4]\n[lyprop id=a left=30 top=6]\n[return]\n");
  Boot("[setup]\n[lyc id=c file=pad alpha=100]\n[lytween id=c param=left from=0 to=100 msec=2]\n"
       "[lyevent id=c type=click mode=init file=main.iet label=clicked]\n"
       "[var name=count data=5]\n[var name=g.seen data=1]\n[chgmsg id=talk layered=1]\n"
       "[glyph layer=a.b]\n[scetween mode=add type=in param=alpha diff=-255 msec=300 delay=40]\n"
       "[indent]First[rt]line[font color=ff0000]red[/font]\n[stop]\n*clicked\n[var name=clicked data=1]\n[stop]\n",
       5);
  ASSERT_EQ(engine->State(), kStateStopped);
  ASSERT_EQ(engine->CallStack().size(), 0u);
  // The tween ends first: a slot keeps where a tween goes, not where it is.
  for (int i = 0; i < 5; ++i) LoopFrame();
  const CDump before = Dump();
  ASSERT_FALSE(engine->SaveSlot("s1.dat", true));

  ASSERT_FALSE(engine->Reset());
  EXPECT_NE(Dump().slot, before.slot);
  ASSERT_FALSE(engine->LoadSlot("s1.dat"));
  const CDump after = Dump();
  EXPECT_EQ(after.tree, before.tree);
  EXPECT_EQ(after.slot, before.slot);
  EXPECT_EQ(Var("count"), "5");
  EXPECT_EQ(engine->State(), kStateStopped);
  EXPECT_EQ(engine->Messages().CurrentLayerName(), "talk");
  EXPECT_EQ(Var("s.current_message_layer"), "talk");
  EXPECT_THAT(HistoryNames("c"), ::testing::ElementsAre("lyc", "lyprop", "lyevent"));
}

TEST_F(SaveSlotTest, ASaveInsideAMacroReturnsToItsCaller) {
  game.Write("macro.iet", "*keep\n[var name=t.x data=1]\n[save file=m.dat]\n[var name=result data=\"$arg\"]\n"
                          "[return]\n");
  Boot("[keep arg=7]\n[var name=back data=\"$result\"]\n[stop]\n");
  ASSERT_EQ(Var("back"), "7");
  // A fresh run of the same game, loaded before it plays.
  ASSERT_TRUE(Start());
  engine->Variables().SetString("back", "0");
  ASSERT_FALSE(engine->LoadSlot("m.dat"));
  EXPECT_EQ(Var("back"), "");
  EXPECT_EQ(engine->CallStack().size(), 1u);
  Step(3);
  EXPECT_EQ(Var("result"), "7");
  EXPECT_EQ(Var("back"), "7");
  EXPECT_EQ(engine->CallStack().size(), 0u);
  EXPECT_EQ(engine->State(), kStateStopped);
}

TEST_F(SaveSlotTest, LoadTakesOnlySlotFiles) {
  Boot("[var name=v data=1]\n[save file=s1.dat]\n[stop]\n");
  const std::string slot = Slurp("s1.dat");
  const std::string body = slot.substr(8);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"global kind", std::string("BOWG\xE8\x03\0\0", 8) + body},
      {"system kind", std::string("BOWX\xE8\x03\0\0", 8) + body},
      {"version 1100", std::string("BOWS\x4C\x04\0\0", 8) + body},
      {"version 999", std::string("BOWS\xE7\x03\0\0", 8) + body},
      {"short", std::string("BOWS\xE8\x03\0", 7)},
      {"foreign magic", std::string("XOWS\xE8\x03\0\0", 8) + body},
      {"broken index", std::string("BOWS\xE8\x03\0\0", 8) + std::string("\xFF\xFF\xFF\x7F", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.Write("bad.dat", c.bytes);
    engine->Variables().SetString("v", "2");
    EXPECT_TRUE(engine->LoadSlot("bad.dat"));
    EXPECT_EQ(Var("v"), "2");
  }
  EXPECT_TRUE(engine->LoadSlot("missing.dat"));
  // A slot under the global file's name is still a slot.
  game.Write("copy.dat", std::string("BOWS\x32\x04\0\0", 8) + body);
  EXPECT_FALSE(engine->LoadSlot("copy.dat"));
  EXPECT_EQ(Var("v"), "1");
}

TEST_F(SaveSlotTest, ALoadThatFailsRunsNoTransition) {
  Boot("[var name=v data=1]\n[load file=missing.dat type=crossfade time=500]\n[var name=after data=1]\n[stop]\n");
  EXPECT_EQ(Var("after"), "1");
  EXPECT_EQ(engine->State(), kStateStopped);
}

TEST_F(SaveSlotTest, EachRecordReplaysOnlyItsOwnTags) {
  Boot("[lyc id=a file=pad]\n[stop]\n");
  game.Write("victim.txt", "keep");
  const CScriptBlock setVar("var", {{"name", "pwned"}, {"data", "1"}}, 1);
  const CScriptBlock deleteFile("file", {{"command", "delete"}, {"target", "victim.txt"}}, 1);
  const CScriptBlock viaHandler("x", {{"handler", "file"}, {"command", "delete"}, {"target", "victim.txt"}}, 1);
  engine->LayerTags()["a"].push_back(setVar);
  engine->LayerTags()["a"].push_back(viaHandler);
  engine->LayerTags()["z"].push_back(CScriptBlock("jump", {{"label", "nowhere"}}, 1));
  engine->Messages().Page("").tags.push_back(setVar);
  engine->Messages().Page("").tags.push_back(CScriptBlock("link", viaHandler.params, 1));
  engine->Messages().Page("").pageSetting = setVar;
  engine->Sound().Records().hasMusic = true;
  engine->Sound().Records().musicTag = setVar;
  engine->Sound().Records().otherTags["e"] = deleteFile;
  engine->PlayModes().eventHandlers[kEventHideIn] = viaHandler;
  engine->PlayModes().keyHandlers[65] = viaHandler;
  // Running, so that the queued block would run at once.
  engine->Caret().state = kStateRunning;
  engine->Caret().pending.push_back(deleteFile);
  ASSERT_FALSE(engine->SaveSlot("evil.dat", false));

  ASSERT_FALSE(engine->LoadSlot("evil.dat"));
  Step(3);
  EXPECT_EQ(Var("pwned"), "");
  EXPECT_TRUE(std::filesystem::exists(game / "victim.txt"));
  EXPECT_TRUE(engine->PlayModes().eventHandlers[kEventHideIn].Empty());
  EXPECT_EQ(engine->PlayModes().keyHandlers.count(65), 0u);
  EXPECT_THAT(HistoryNames("a"), ::testing::ElementsAre("lyc"));
  EXPECT_FALSE(engine->Sound().Records().hasMusic);
  EXPECT_TRUE(engine->Sound().Records().otherTags.empty());
  EXPECT_TRUE(engine->Messages().Page("").tags.empty());
  EXPECT_NE(Node("a"), nullptr);
}

// "the block index is restored as saved": past the end of a file that is
// shorter now, the caret is at the file's end and the next save still
// holds the place.
TEST_F(SaveSlotTest, AChangedScenarioKeepsTheSavedPosition) {
  Boot("[var name=a data=1]\n[var name=b data=2]\n[var name=c data=3]\n[save file=s1.dat]\n[stop]\n");
  game.Write("main.iet", "[var name=short data=1]\n");
  ASSERT_TRUE(Start());
  log.clear();
  ASSERT_FALSE(engine->LoadSlot("s1.dat"));
  // The save was block 3: the caret stood after it.
  EXPECT_EQ(engine->Caret().index, 4);
  EXPECT_EQ(LogWith("main.iet").size(), 1u);
  Step(3);
  EXPECT_EQ(engine->State(), kStateEnd);
}

TEST_F(SaveSlotTest, ACaretThatWaitedOnSomethingGoneRunsOn) {
  for (int32_t state : {kStateWaiting, kStateTransition, kStateVideo, kStateHttp, kStateDialog, kStateHidden,
                        kStateBacklog, kStateRestoring}) {
    SCOPED_TRACE(state);
    Boot("[var name=done data=1]\n[stop]\n", 0);
    engine->Caret().state = state;
    engine->Caret().previousState = state;
    engine->Caret().waitSound = true;
    ASSERT_FALSE(engine->SaveSlot("w.dat", false));
    engine->Caret() = CCaret();
    ASSERT_FALSE(engine->LoadSlot("w.dat"));
    EXPECT_EQ(engine->State(), kStateRunning);
    EXPECT_EQ(Var("done"), "");
    Step();
    EXPECT_EQ(Var("done"), "1");
  }
}

TEST_F(SaveSlotTest, AutomaticSaveAtClickWaitsButNotWhileSkipping) {
  Boot("[autosave allow=2]\n[var name=g.n data=1]\nA\n@\n");
  ASSERT_EQ(engine->State(), kStateClickWait);
  ASSERT_TRUE(game.Exists("autosave.dat"));
  EXPECT_EQ(IndexOf(Slurp("autosave.dat")).count(31), 0u);
  EXPECT_TRUE(game.Exists("saveg.dat"));

  std::filesystem::remove(game / "autosave.dat");
  Boot("[autosave allow=2]\nA\n@\nB\n@\n", 0);
  engine->PlayModes().skipUnread = true;
  engine->SetCommandSkip(true, true);
  Step(5);
  EXPECT_EQ(engine->State(), kStateEnd);
  EXPECT_FALSE(game.Exists("autosave.dat"));
  // Mode 1 writes it, with the backlog, when the program ends.
  Boot("[autosave allow=1]\nA\n@\n");
  EXPECT_FALSE(game.Exists("autosave.dat"));
  engine->Shutdown();
  ASSERT_TRUE(game.Exists("autosave.dat"));
  EXPECT_EQ(IndexOf(Slurp("autosave.dat")).count(31), 1u);
}

TEST_F(SaveSlotTest, AFailedWriteIsLoggedAndKeepsWhatWasThere) {
  Boot("[stop]\n");
  // A folder where the slot goes: the rename cannot replace it.
  std::filesystem::create_directories(std::filesystem::path(game / "s1.dat") / "inside");
  log.clear();
  EXPECT_TRUE(engine->SaveSlot("s1.dat", true));
  EXPECT_EQ(LogWith("s1.dat").size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(game / "s1.dat") / "inside"));
  std::vector<std::string> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(game.Path()))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) leftovers.push_back(entry.path());
  EXPECT_THAT(leftovers, ::testing::IsEmpty());
}

}  // namespace
}  // namespace corvane::testing

// The backlog's pages: what Add keeps of a page, the page limit, and how a
// page is replayed into a renderer when the backlog opens and scrolls. The
// renderer notes every block it makes with the text size it was made in,
// so a replay shows both the text and the style it came out in.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "text/backlog.h"
#include "text/text_renderer_test_support.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records each block it makes as its text, then "/" and the ruby if there is one, then "@" and the
// text size in force, and each new line as "rt". It then passes the call on, so a replay can be
// checked as plain strings such as "xy/r@20".
class CNotingRenderer : public CCodedTextRenderer {
 public:
  using CCodedTextRenderer::CCodedTextRenderer;
  // The size comes from GetProperty() at the moment the block is made, so the note shows the style
  // the replay had set just before this block.
  std::shared_ptr<COneBlock> CreateBlock(std::string_view text, std::string_view ruby) override {
    std::string note(text);
    if (!ruby.empty()) note += "/" + std::string(ruby);
    notes.push_back(note + "@" + std::to_string(GetProperty().size));
    return CCodedTextRenderer::CreateBlock(text, ruby);
  }
  void NewLine() override {
    notes.push_back("rt");
    CCodedTextRenderer::NewLine();
  }
  // Empties the list while returning it, so each check sees only what was drawn since the last
  // take.
  std::vector<std::string> TakeNotes() { return std::exchange(notes, {}); }
  std::vector<std::string> notes;
};

// Only the size is set, because the size is all the notes record.
CFontProperty Sized(int size) {
  CFontProperty font;
  font.size = static_cast<uint8_t>(size);
  return font;
}

CScriptBlock Text(const std::string& data) { return CScriptBlock("print", {{"data", data}}, 1); }
// With replaceTop, stack=0 makes the tag replace the top of the font stack instead of pushing, so
// a later /font pops below it.
CScriptBlock Font(const std::string& size, bool replaceTop = false) {
  CScriptBlock::Params params{{"size", size}};
  if (replaceTop) params["stack"] = "0";
  return CScriptBlock("font", params, 1);
}
CScriptBlock Tag(const std::string& name) { return CScriptBlock(name, {}, 1); }

class BacklogTest : public ::testing::Test {
 protected:
  // Size 24 is the layer style. Pages without fonts start in it, and closing the backlog must give
  // it back, as checked after each replay.
  void SetUp() override {
    CFontProperty base = Sized(24);
    text->SetProperty(base);
  }
  // The tween registry is a single instance shared across tests, so tweens started by page turns
  // are deleted here rather than left to run into the next test.
  void TearDown() override { CTweenRegistry::Instance().DeleteAllTweens(); }

  // A page of one print, stored with the default font 10 and no annotation.
  void AddText(const std::string& data, const CBackLog::CFontList& stack = {}) {
    log.Add(stack, {Text(data)}, true, Sized(10), "");
  }
  std::vector<std::string> Names(size_t page) {
    std::vector<std::string> out;
    for (const CScriptBlock& block : log.PageTags(page)) out.push_back(block.name);
    return out;
  }
  std::vector<int> FontSizes(size_t page) {
    std::vector<int> out;
    for (const CFontProperty& font : log.PageFonts(page)) out.push_back(font.size);
    return out;
  }

  std::shared_ptr<CFakeGlyphSource> glyphs = std::make_shared<CFakeGlyphSource>();
  std::shared_ptr<CLayerFactory> layers =
      std::make_shared<CLayerFactory>(std::make_shared<CRecordingRenderer>(), nullptr);
  std::shared_ptr<CNotingRenderer> text = std::make_shared<CNotingRenderer>(glyphs, layers);
  CBackLog log;
};

// Only font and rt tags, or no tags at all, make no page. Open then returns true, as it does when
// there is nothing to open, and the backlog stays closed.
TEST_F(BacklogTest, PagesWithoutTextAreNotStored) {
  log.Add({Sized(20)}, {Font("30"), Tag("rt"), Tag("/font")}, true, Sized(10), "");
  log.Add({}, {}, true, Sized(10), "");
  EXPECT_EQ(log.PageCount(), 0u);
  EXPECT_TRUE(log.Open(text)) << "nothing to open";
  EXPECT_FALSE(log.IsOpen());
}

struct FontKeepCase {
  const char* name;
  std::vector<CScriptBlock> tags;
  std::vector<int> kept;  // sizes taken from the stack 20, 21, 22, 23
};

// A page keeps as much of the font stack as its own /font tags pop below
// where it began, so the pops replay into the styles they left.
TEST_F(BacklogTest, PagesKeepTheFontsTheirPopsReach) {
  // Example: in "two pops below the start" the stack is 20 to 23 with 23 on top. The two /font
  // tags reach 22 and then 21, so 21, 22 and 23 are kept. A push followed by two pops reaches only
  // one entry below the start. Five pops on four entries keep all four.
  const FontKeepCase cases[] = {
      {"no pops", {Text("a"), Font("30"), Tag("/font")}, {23}},
      {"two pops below the start", {Tag("/font"), Text("a"), Tag("/font")}, {21, 22, 23}},
      {"a push matches one pop", {Font("30"), Tag("/font"), Tag("/font"), Text("a")}, {22, 23}},
      {"stack=0 replaced the top, so its pop reaches below", {Font("30", true), Tag("/font"), Text("a")}, {22, 23}},
      {"more pops than entries", {Tag("/font"), Tag("/font"), Tag("/font"), Tag("/font"), Tag("/font"), Text("a")},
       {20, 21, 22, 23}},
  };
  for (const FontKeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    log.Add({Sized(20), Sized(21), Sized(22), Sized(23)}, c.tags, true, Sized(10), "");
    ASSERT_EQ(log.PageCount(), 1u);
    EXPECT_EQ(FontSizes(0), c.kept);
    // When fonts are kept, the page's tags are stored unchanged.
    EXPECT_EQ(log.PageTags(0), c.tags);
  }
}

TEST_F(BacklogTest, WithoutFontsPagesLoseTheirFontTagsAndReplayInTheLayerStyle) {
  // With the fonts flag false, the font, fontinit and /font tags are dropped and no stack is kept,
  // so every print replays at the layer's 24.
  log.Add({Sized(20), Sized(21)}, {Font("30"), Text("a"), Tag("fontinit"), Tag("/font"), Tag("rt"), Text("b")}, false,
          Sized(10), "");
  EXPECT_THAT(Names(0), ElementsAre("print", "rt", "print"));
  EXPECT_THAT(FontSizes(0), IsEmpty());
  ASSERT_FALSE(log.Open(text));
  EXPECT_THAT(text->TakeNotes(), ElementsAre("a@24", "rt", "b@24"));
}

TEST_F(BacklogTest, AnnotationIsSetOnEveryPrint) {
  // Only print blocks get the annotation. Index 2 is the print of "b".
  log.Add({}, {Text("a"), Tag("rt"), Text("b")}, true, Sized(10), "Mio");
  for (const CScriptBlock& block : log.PageTags(0)) EXPECT_EQ(block.Has("annotation"), block.name == "print");
  EXPECT_EQ(log.PageTags(0)[2].Get("annotation"), "Mio");
}

TEST_F(BacklogTest, The102ndPagePushesOutTheFirst) {
  // 102 adds leave 101 pages, p1 to p101: the oldest page, p0, was pushed out.
  for (int i = 0; i < 102; ++i) AddText("p" + std::to_string(i));
  ASSERT_EQ(log.PageCount(), CBackLog::kMaxPages);
  EXPECT_EQ(log.PageTags(0)[0].Get("data"), "p1");
  EXPECT_EQ(log.PageTags(100)[0].Get("data"), "p101");
}

// Open and Scroll return false when they act. Open on the newest page replays only that page. When
// both flags are given, older takes precedence. The renderer holds one page at a time, so after
// scrolling only "old" is shown.
TEST_F(BacklogTest, OpensOnTheNewestPageAndScrollsWithinTheEnds) {
  AddText("old");
  AddText("mid");
  AddText("new");
  EXPECT_TRUE(log.Scroll(true, false)) << "closed: nothing to scroll";
  EXPECT_TRUE(log.Open(nullptr));
  ASSERT_FALSE(log.Open(text));
  EXPECT_EQ(log.Current(), 2u);
  EXPECT_THAT(text->TakeNotes(), ElementsAre("new@24"));

  EXPECT_FALSE(log.Scroll(true, true)) << "older wins";
  EXPECT_FALSE(log.Scroll(true, false));
  EXPECT_EQ(log.Current(), 0u);
  EXPECT_THAT(text->TakeNotes(), ElementsAre("mid@24", "old@24"));
  EXPECT_FALSE(log.Scroll(true, false)) << "past the oldest: nothing happens";
  EXPECT_EQ(log.Current(), 0u);
  EXPECT_THAT(text->TakeNotes(), IsEmpty());
  EXPECT_THAT(PageTexts(*text), ElementsAre(ElementsAre("old")));

  EXPECT_FALSE(log.Scroll(false, true));
  EXPECT_FALSE(log.Scroll(false, true));
  EXPECT_THAT(text->TakeNotes(), ElementsAre("mid@24", "new@24"));
  EXPECT_TRUE(log.Scroll(false, true)) << "past the newest: the backlog closes";
  EXPECT_THAT(text->TakeNotes(), IsEmpty());
  EXPECT_FALSE(log.Scroll(false, false));

  // Only the explicit Close is checked to leave IsOpen false, after which Scroll returns true.
  log.Close();
  EXPECT_FALSE(log.IsOpen());
  EXPECT_TRUE(log.Scroll(false, true));
}

TEST_F(BacklogTest, PagesReplayTheirFontsFromWhereTheyBegan) {
  struct Case {
    const char* name;
    CBackLog::CFontList stack;
    std::vector<CScriptBlock> tags;
    std::vector<std::string> shown;
  };
  // fontinit goes to the default passed to Add (10), not to the bottom of the stack. A voice tag
  // with a size pushes like font, and /voice pops. The prints inside a ruby group merge into one
  // block carrying the ruby text.
  const Case cases[] = {
      {"push and pop", {Sized(20)}, {Text("a"), Font("30"), Text("b"), Tag("/font"), Text("c")}, {"a@20", "b@30", "c@20"}},
      {"pops below the start",
       {Sized(20), Sized(21), Sized(22)},
       {Text("a"), Tag("/font"), Text("b"), Tag("/font"), Text("c")},
       {"a@22", "b@21", "c@20"}},
      {"fontinit restores the default font of the page",
       {Sized(20), Sized(21)},
       {Text("a"), Tag("fontinit"), Text("b"), Font("30"), Text("c"), Tag("/font"), Text("d")},
       {"a@21", "b@10", "c@30", "d@10"}},
      {"stack=0 replaces the top, so /font goes below it",
       {Sized(20), Sized(21)},
       {Font("30", true), Text("a"), Tag("/font"), Text("b")},
       {"a@30", "b@20"}},
      {"a page without fonts starts in the layer's style", {}, {Text("a"), Font("30"), Text("b")}, {"a@24", "b@30"}},
      {"ruby groups are laid out whole",
       {Sized(20)},
       {CScriptBlock("ruby", {{"text", "r"}}, 1), Text("x"), Text("y"), Tag("/ruby"), Tag("rt"), Text("z")},
       {"xy/r@20", "rt", "z@20"}},
      {"voice styles its line like a font",
       {Sized(20)},
       {CScriptBlock("voice", {{"size", "16"}, {"file", "v1"}}, 1), Text("a"), Tag("/voice"), Text("b")},
       {"a@16", "b@20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    log.Add(c.stack, c.tags, true, Sized(10), "");
    ASSERT_FALSE(log.Open(text));
    EXPECT_EQ(text->TakeNotes(), c.shown);
    log.Close();
    EXPECT_EQ(text->GetProperty().size, 24) << "closing gives the layer its style back";
  }
}

// A backlog read back from a save replays fontinit as it did before: the
// default each page had is saved with it (an image without it, as older
// saves are, gives the built-in style).
TEST_F(BacklogTest, ASavedPageReplaysFontinitWithItsOwnDefault) {
  // Write, Load and Read return false on success. The restored page's fontinit gives the saved
  // default of 10, not the 24 of the layer.
  log.Add({Sized(20)}, {Text("a"), Tag("fontinit"), Text("b")}, true, Sized(10), "");
  CSerializer written;
  written.Write(1, log);
  const auto* image = written.Image();
  CSerializer reading;
  ASSERT_FALSE(reading.Load(image->data, image->size));
  CBackLog restored;
  ASSERT_FALSE(reading.Read(1, restored));
  ASSERT_FALSE(restored.Open(text));
  EXPECT_THAT(text->TakeNotes(), ElementsAre("a@20", "b@10"));
}

// Open shows "b", going older shows "a" at 30, and going newer shows "b" at 24 again: the 30 that
// page "a" pushed does not carry over.
TEST_F(BacklogTest, EachPageStartsFromTheLayerStyleNotThePreviousPage) {
  log.Add({}, {Font("30"), Text("a")}, true, Sized(10), "");
  AddText("b");
  ASSERT_FALSE(log.Open(text));
  ASSERT_FALSE(log.Scroll(true, false));
  ASSERT_FALSE(log.Scroll(false, true));
  EXPECT_THAT(text->TakeNotes(), ElementsAre("b@24", "a@30", "b@24"));
}

// Each turn uses its own recipe: opening and going older type in with
// down-in, going older clears with down-out, newer with up-out and up-in,
// closing clears with up-out.
TEST_F(BacklogTest, PageTurnsUseTheirRecipes) {
  struct Turn {
    const char* name;
    bool up, out;
  };
  const Turn turns[] = {{"down in", false, false}, {"down out", false, true}, {"up in", true, false}, {"up out", true, true}};
  AddText("a");
  AddText("b");
  // For each turn, all four recipes are emptied and only this one is given a fade. The test then
  // records which steps start typing or clearing tweens.
  for (const Turn& only : turns) {
    SCOPED_TRACE(only.name);
    for (const Turn& t : turns) log.Recipes(t.up, t.out).clear();
    CTextRenderer::CTweenInfo fade;
    fade.param = CTextRenderer::CTweenInfo::kParamAlpha;
    fade.diff = -255;
    fade.msec = 1000;
    // The fade's out flag matches the kind of recipe it is put into.
    fade.out = only.out;
    log.Recipes(only.up, only.out).push_back(fade);
    // What each step starts: typing tweens after it, clearing tweens after it.
    std::vector<std::string> started;
    // Finishing and deleting the tweens after each step keeps the handles of one step from being
    // counted in the next.
    auto note = [&](const char* step) {
      if (!text->GetTypingHandles().empty()) started.push_back(std::string(step) + " types");
      if (!text->GetClearingHandles().empty()) started.push_back(std::string(step) + " clears");
      text->FinishTweens();
      CTweenRegistry::Instance().DeleteAllTweens();
    };
    ASSERT_FALSE(log.Open(text));
    note("open");
    ASSERT_FALSE(log.Scroll(true, false));
    note("older");
    ASSERT_FALSE(log.Scroll(false, true));
    note("newer");
    log.Close();
    note("close");
    const std::vector<std::vector<std::string>> expected = {
        {"open types", "older types"}, {"older clears"}, {"newer types"}, {"newer clears", "close clears"}};
    // only refers into turns, so &only - turns is its index in expected.
    EXPECT_EQ(started, expected[static_cast<size_t>(&only - turns)]);
  }
}

}  // namespace
}  // namespace corvane::testing

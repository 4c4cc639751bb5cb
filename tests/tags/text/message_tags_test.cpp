// The message tags on the real message layers, played by the interpreter
// with a fixed clock and a hand-driven mouse: text that overflows its page
// and carries on after a click, ruby groups, the font stack, message layer
// switches, the typing effect, the line-break settings and what the page
// record keeps, with the log lines a script writer sees.
//
// The text uses IPAGothic at 20 pixels: a two-byte character is about 19
// wide and a line, with the default 8-pixel ruby row, 28 high.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/glyph_holder.h"
#include "engine/message_layers.h"
#include "input/fake_input_source.h"
#include "input/input.h"
#include "motion/tween_registry.h"
#include "support/test_pictures.h"
#include "text/text_block.h"
#include "text/text_char.h"
#include "text/text_line.h"
#include "text/text_tween_info.h"

namespace corvane::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr const char kOverflow[] = "メッセージレイヤーがあふれました。";
constexpr const char kTooWide[] = "このシナリオブロックは単体で一行に収まらないため無視されます。";

class MessageTagsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Overflows are reported at level 2, font and layer notes at level 3.
    CDynamicVariables::Instance().SetInt("ini.DebugLevel", 3);
  }
  void TearDown() override {
    // The characters' tweens must not outlive the engine that owns them.
    CTweenRegistry::Instance().DeleteAllTweens();
    if (engine) engine->Input().SetSource(nullptr);
    engine.reset();
    EngineTest::TearDown();
  }

  // Boots main.iet and runs its first frame.
  void Boot(const std::string& script) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
    engine->Input().SetSource(&keys);
    Step();
  }
  // A frame as the main loop runs it: input, tweens, then the interpreter.
  void Step(bool buttonDown = false) {
    keys.down[kKeyLeftButton] = buttonDown;
    clock->NextFrame();
    engine->Input().Update(clock->Now());
    CTweenRegistry::Instance().UpdateTweens(clock->Now());
    engine->Update(clock->Now());
  }
  void Click() {
    Step(true);
    Step();
  }
  // Runs one tag as the script would, or as a page rebuild does (internal).
  void Tag(const std::string& name, CScriptBlock::Params params = {}, bool internal = false) {
    engine->ExecuteBlock(CScriptBlock(name, std::move(params), 1), internal);
  }

  CMessageLayers& Messages() { return engine->Messages(); }
  CTextRenderer& Text() { return Messages().Current(); }
  CMessageLayers::CPageRecord& Page() { return Messages().Page(Messages().CurrentLayerName()); }
  // The current page record as "name" or "name:text", the text being the
  // data of a print or the ruby of a ruby tag.
  std::vector<std::string> Recorded() {
    std::vector<std::string> out;
    for (const CScriptBlock& block : Page().tags) {
      const std::string& text = block.Has("data") ? block.Get("data") : block.Get("text");
      out.push_back(text.empty() ? block.name : block.name + ":" + text);
    }
    return out;
  }
  // The log lines holding part.
  std::vector<std::string> LogWith(const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
  }
  // The overflow and too-wide reports, in order.
  std::vector<std::string> LayoutNotes() {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.find(kOverflow) != std::string::npos || line.find(kTooWide) != std::string::npos)
        out.push_back(line);
    return out;
  }
  std::vector<int> StackSizes(const std::string& layer) {
    std::vector<int> out;
    for (const CFontProperty& entry : Messages().FontStack(layer)) out.push_back(entry.size);
    return out;
  }
  // The first character of block k of line n on the current page.
  CTextRenderer::COneChar& Char(size_t line, size_t block) {
    return *Text().GetLines().at(line)->blocks.at(block)->chars.at(0);
  }

  CFakeInputSource keys;
};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(MessageTagsTest, LongTextFillsPageAfterPageOneClickAtATime) {
  // About 19 characters a line and 10 lines a page: some 190 characters,
  // so the 600 take four pages, the last one not full.
  const std::string text = Repeat("あいうえおかきくけこ", 60);
  Boot("[font face=IPAGothic size=20 width=370 height=280]\n[print data=" + text + "]\n[var name=done data=1]\n");
  std::string shown;
  int32_t perPage = 0;
  size_t pages = 0;
  for (;;) {
    ++pages;
    SCOPED_TRACE(pages);
    ASSERT_LE(pages, 10u);
    const std::vector<CScriptBlock>& tags = Page().tags;
    ASSERT_FALSE(tags.empty());
    ASSERT_EQ(tags.back().name, "print");
    EXPECT_EQ(tags.size(), pages == 1 ? 2u : 1u) << "the font tag, then only the text that went onto the page";
    const std::string printed = tags.back().Get("data");
    EXPECT_EQ(printed.size(), 3u * static_cast<size_t>(Text().GetCharCount())) << "the record is what the page shows";
    shown += printed;
    if (shown.size() >= text.size()) break;
    if (pages == 1)
      perPage = Text().GetCharCount();
    else
      EXPECT_EQ(Text().GetCharCount(), perPage);
    EXPECT_EQ(Var("s.overflowed"), "1");
    ASSERT_EQ(LogWith(kOverflow).size(), pages);
    EXPECT_EQ(LogWith(kOverflow).back(), "main.iet(2): " + std::string(kOverflow) + "(" + text.substr(shown.size()) + ")");
    for (int i = 0; i < 5; ++i) Step();
    ASSERT_EQ(engine->State(), kStateClickWait) << "the next page waits for a click";
    EXPECT_EQ(Var("done"), "");
    Click();
  }
  EXPECT_EQ(shown, text);
  ASSERT_GT(perPage, 150);
  EXPECT_LT(perPage, 200);
  EXPECT_EQ(pages, static_cast<size_t>((600 + perPage - 1) / perPage));
  EXPECT_EQ(Var("done"), "1");
  EXPECT_EQ(engine->State(), kStateEnd);
  EXPECT_EQ(LogWith(kOverflow).size(), pages - 1);
  EXPECT_THAT(LogWith(kTooWide), IsEmpty());
}

struct DroppedBlockCase {
  const char* name;
  const char* script;  // sets done when it gets to its end
  int clicks;          // the new pages it waits for
  std::vector<std::string> notes;
  const char* overflowed;
};

class DroppedBlockTest : public MessageTagsTest, public ::testing::WithParamInterface<DroppedBlockCase> {};

// A block that cannot fit even on an empty page must not wait for new
// pages for ever: it is dropped once the page it was carried to is empty.
TEST_P(DroppedBlockTest, IsReportedAndTheScriptGoesOn) {
  const DroppedBlockCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Boot(std::string(c.script) + "[var name=done data=1]\n");
  for (int i = 0; i < c.clicks; ++i) {
    EXPECT_EQ(engine->State(), kStateClickWait) << "click " << i;
    Click();
  }
  EXPECT_EQ(Var("done"), "1");
  EXPECT_EQ(engine->State(), kStateEnd);
  EXPECT_EQ(LayoutNotes(), c.notes);
  EXPECT_EQ(Var("s.overflowed"), c.overflowed);
}

const std::string kWide = std::string("): ") + kTooWide;
const std::string kFull = std::string("): ") + kOverflow;

INSTANTIATE_TEST_SUITE_P(
    MessageTags, DroppedBlockTest,
    ::testing::Values(
        DroppedBlockCase{"text that fits", "[font face=IPAGothic size=20 height=30]\nあい\n", 0, {}, ""},
        DroppedBlockCase{"taller than an empty page",
                         "[font face=IPAGothic size=40 height=30]\nあい\n",
                         0,
                         {"main.iet(2" + kWide + "(あい)"},
                         ""},
        DroppedBlockCase{"wider than a line, the text before it stays",
                         "[font face=IPAGothic size=20 width=100]\nあVeryVeryWideWord\n",
                         0,
                         {"main.iet(2" + kWide + "(VeryVeryWideWord)"},
                         ""},
        DroppedBlockCase{"taller than the page after text on it",
                         "[font face=IPAGothic size=20 height=30]\nあ\n[font size=40]\nい\n",
                         1,
                         {"main.iet(4" + kFull + "(い)", "main.iet(4" + kWide + "(い)"},
                         "1"},
        DroppedBlockCase{"taller than the page after an empty line",
                         "[font face=IPAGothic size=40 height=40]\n[rt]\nあ\n",
                         1,
                         {"main.iet(3" + kFull + "(あ)", "main.iet(3" + kWide + "(あ)"},
                         "1"},
        DroppedBlockCase{"a ruby group taller than the page",
                         "[font face=IPAGothic size=20 height=30]\nあ\n[font size=40]\n[ruby text=かんじ]\n漢字\n[/ruby]\n",
                         1,
                         {"main.iet(6" + kFull + "(漢字)", "main.iet(6" + kWide + "(漢字)"},
                         "1"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A page is rebuilt from its record: what a dropped block leaves on the page
// is recorded, and a dropped ruby group leaves no open group behind.
TEST_F(MessageTagsTest, TheTextBeforeADroppedWordIsRecorded) {
  Boot("[font face=IPAGothic size=20 width=100]\nあVeryVeryWideWord\n");
  EXPECT_THAT(Recorded(), ElementsAre("font", "print:あ"));
}

TEST_F(MessageTagsTest, ADroppedRubyGroupLeavesNoRecord) {
  Boot("[font face=IPAGothic size=20 width=60]\n[ruby text=かんじ]\n漢字漢字漢字\n[/ruby]\nい\n");
  EXPECT_THAT(LogWith(kTooWide), SizeIs(1));
  EXPECT_FALSE(Messages().Ruby().inRuby);
  EXPECT_THAT(Recorded(), ElementsAre("font", "print:い"));
}

TEST_F(MessageTagsTest, NestedRubyIsRefusedAndAStrayEndIsReported) {
  Boot("[font face=IPAGothic size=20]\n[ruby text=かんじ]漢[ruby text=x]字[/ruby]\n[/ruby]\n");
  EXPECT_THAT(log, Contains("main.iet(2): [ruby] rubyタグは二重にできません。"));
  EXPECT_THAT(log, Contains("main.iet(3): [/ruby] 対になるrubyタグが見つかりません。"));
  // One group: both pieces of text under the first ruby.
  ASSERT_EQ(Text().GetLines().size(), 1u);
  const auto& blocks = Text().GetLines()[0]->blocks;
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->chars.size(), 2u);
  EXPECT_EQ(blocks[0]->rubyChars.size(), 3u);
  EXPECT_FALSE(Messages().Ruby().inRuby);
  EXPECT_THAT(Recorded(), ElementsAre("font", "ruby:かんじ", "print:漢", "ruby:x", "print:字", "/ruby"));
}

struct RubyGroupCase {
  const char* name;
  const char* group;  // on line 3
  std::vector<std::string> rubyNotes;
};

class RubyGroupTest : public MessageTagsTest, public ::testing::WithParamInterface<RubyGroupCase> {};

// Nine characters leave about 30 pixels of the one line a page holds; the
// group is about 40 wide, so it goes whole onto the next page, records and
// all.
TEST_P(RubyGroupTest, OverflowingGroupMovesWholeToTheNextPage) {
  const RubyGroupCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Boot(std::string("[font face=IPAGothic size=20 width=200 height=40]\nあいうえおかきくけ\n") + c.group +
       "\n[var name=done data=1]\n");
  EXPECT_EQ(LogWith("rubyタグ"), c.rubyNotes);
  EXPECT_EQ(LayoutNotes(), std::vector<std::string>{"main.iet(3" + kFull + "(漢字)"});
  EXPECT_EQ(Var("s.overflowed"), "1");
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Text().GetCharCount(), 9);
  EXPECT_THAT(Recorded(), ElementsAre("font", "print:あいうえおかきくけ")) << "no part of the group stays behind";

  Click();
  EXPECT_EQ(Var("done"), "1");
  EXPECT_THAT(Recorded(), ElementsAre("ruby:かんじ", "print:漢字", "/ruby"));
  ASSERT_EQ(Text().GetLines().size(), 1u);
  const auto& blocks = Text().GetLines()[0]->blocks;
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->chars.size(), 2u);
  EXPECT_EQ(blocks[0]->rubyChars.size(), 3u);
  EXPECT_FALSE(Messages().Ruby().inRuby);
  EXPECT_EQ(LayoutNotes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    MessageTags, RubyGroupTest,
    ::testing::Values(RubyGroupCase{"one piece of text", "[ruby text=かんじ]漢字[/ruby]", {}},
                      RubyGroupCase{"two pieces of text", "[ruby text=かんじ]漢[print data=字][/ruby]", {}},
                      RubyGroupCase{"a refused nested ruby inside",
                                    "[ruby text=かんじ]漢[ruby text=x]字[/ruby]",
                                    {"main.iet(3): [ruby] rubyタグは二重にできません。"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct FontCase {
  const char* name;
  const char* script;  // one tag a line
  std::vector<int> stack;  // the sizes of the layer's font stack, bottom first
  int32_t color;           // of the renderer
  std::vector<std::string> recorded;
  const char* unpaired;  // the log line of a /font without its pair, or null
};

class FontStackTest : public MessageTagsTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontStackTest, StackAndRendererAgree) {
  const FontCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Boot(c.script);
  EXPECT_EQ(StackSizes(""), c.stack);
  EXPECT_EQ(Text().GetProperty().size, c.stack.back()) << "the top entry is the renderer's style";
  EXPECT_EQ(Text().GetProperty().color, c.color);
  EXPECT_EQ(Recorded(), c.recorded);
  if (c.unpaired)
    EXPECT_EQ(LogWith("fontタグ"), std::vector<std::string>{c.unpaired});
  else
    EXPECT_THAT(LogWith("fontタグ"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    MessageTags, FontStackTest,
    ::testing::Values(
        FontCase{"a font starts from the style in force",
                 "[font size=30]\n[font color=ff0000]\n", {24, 30, 30}, 0xFF0000, {"font", "font"}, nullptr},
        FontCase{"/font restores the style below",
                 "[font size=30]\n[font size=40 color=ff0000]\n[/font]\n", {24, 30}, 0xFFFFFF,
                 {"font", "font", "/font"}, nullptr},
        FontCase{"/font back to the bottom, then one too many",
                 "[font size=30]\n[/font]\n[/font]\n", {24}, 0xFFFFFF, {"font", "/font"},
                 "main.iet(3): [/font] 対になるfontタグが見つかりません。"},
        FontCase{"stack=0 after fontinit replaces the default entry",
                 "[font size=30]\n[fontinit]\n[font size=40 stack=0]\n[/font]\n", {40}, 0xFFFFFF,
                 {"font", "fontinit", "font"}, "main.iet(4): [/font] 対になるfontタグが見つかりません。"},
        FontCase{"stack=0 replaces the top entry only",
                 "[font size=30]\n[font size=40 stack=0]\n[/font]\n", {24}, 0xFFFFFF, {"font", "font", "/font"},
                 nullptr},
        FontCase{"stack=1 pushes", "[font size=30 stack=1]\n", {24, 30}, 0xFFFFFF, {"font"}, nullptr},
        FontCase{"fontdefault leaves the renderer and the record alone",
                 "[font size=30]\n[fontdefault size=40 color=00ff00]\n", {24, 30}, 0xFFFFFF, {"font"}, nullptr},
        FontCase{"fontinit takes the changed default",
                 "[font size=30]\n[fontdefault size=40 color=00ff00]\n[fontinit]\n", {40}, 0x00FF00,
                 {"font", "fontinit"}, nullptr}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(MessageTagsTest, AnonymousLayersAreDistinctAndChgmsgReturns) {
  Boot("[stop]\n");
  Tag("font", {{"size", "30"}});
  Tag("chgmsg");
  const std::string first = Messages().CurrentLayerName();
  Tag("chgmsg");
  const std::string second = Messages().CurrentLayerName();
  for (const std::string& name : {first, second}) {
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(std::all_of(name.begin(), name.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) << name;
    EXPECT_LE(std::stoi(name), 65535);
  }
  EXPECT_NE(first, second);
  EXPECT_EQ(Var("s.current_message_layer"), second);
  EXPECT_THAT(Messages().LayerStack(), ElementsAre("", first));
  EXPECT_EQ(StackSizes(second), std::vector<int>{24}) << "a new layer starts with the default font";

  Tag("print", {{"data", "あ"}});
  EXPECT_EQ(Messages().Find(second)->GetCharCount(), 1);
  EXPECT_EQ(Messages().Find(first)->GetCharCount(), 0);

  Tag("/chgmsg");
  EXPECT_EQ(Messages().CurrentLayerName(), first);
  EXPECT_EQ(Var("s.current_message_layer"), first);
  Tag("/chgmsg");
  EXPECT_EQ(Messages().CurrentLayerName(), "");
  EXPECT_EQ(Text().GetProperty().size, 30) << "the default layer kept its own font";
  EXPECT_THAT(Messages().LayerStack(), IsEmpty());
  EXPECT_THAT(log, Contains("main.iet(1): [chgmsg] メッセージレイヤーが " + second + " に変更されました。"));
  EXPECT_THAT(log, Contains("main.iet(1): [/chgmsg] メッセージレイヤーが  に変更されました。"));
}

TEST_F(MessageTagsTest, ChgmsgWithoutStackLeavesNothingToReturnTo) {
  Boot("[chgmsg id=talk stack=0]\n[/chgmsg]\n[var name=layer data=$s.current_message_layer]\n");
  EXPECT_EQ(Var("layer"), "talk");
  EXPECT_THAT(log, Contains("main.iet(1): [chgmsg] メッセージレイヤーが talk に変更されました。"));
  EXPECT_THAT(log,
              Contains("main.iet(2): [/chgmsg] 対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは talk です。"));
}

// Alpha -255 over 300 ms, 40 ms later for each next character: every click
// wait from then on types its new characters in.
TEST_F(MessageTagsTest, InRecipeTypesCharactersInAtEveryClickWait) {
  Boot("[font face=IPAGothic size=20]\n[scetween mode=add type=in param=alpha diff=-255 msec=300 delay=40]\n"
       "あいうえお\n@\nかきく\n@\n[var name=done data=1]\n");
  ASSERT_EQ(engine->State(), kStateClickWait);
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(Char(0, k).GetAlpha(), 0) << k;
  EXPECT_FALSE(Messages().IsTextComplete());

  Step();
  const uint64_t begin = clock->Now();  // the tweens' first update
  while (clock->Now() < begin + 480) {
    const double t = static_cast<double>(clock->Now() - begin);
    for (size_t k = 0; k < 5; ++k) {
      const double expected = std::clamp(255.0 * (t - 40.0 * static_cast<double>(k)) / 300.0, 0.0, 255.0);
      EXPECT_NEAR(Char(0, k).GetAlpha(), expected, 1.0) << "character " << k << " at " << t << " ms";
    }
    if (t < 460) {
      EXPECT_FALSE(Messages().IsTextComplete()) << t;
    }
    Step();
  }
  Step();
  EXPECT_TRUE(Messages().IsTextComplete());
  EXPECT_EQ(engine->State(), kStateClickWait);
  EXPECT_EQ(Var("s.clickskip"), "");

  // The next wait types only the characters added since.
  Click();
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(Char(0, k).GetAlpha(), 255) << k;
  for (size_t k = 5; k < 8; ++k) EXPECT_LT(Char(0, k).GetAlpha(), 255) << k;
  EXPECT_FALSE(Messages().IsTextComplete());
  // A click while typing shows the rest and keeps waiting.
  Click();
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(Char(0, k).GetAlpha(), 255) << k;
  EXPECT_EQ(Var("s.clickskip"), "1");
  EXPECT_EQ(Var("done"), "");
  Click();
  EXPECT_EQ(Var("done"), "1");
}

struct RecipeCase {
  CScriptBlock::Params params;  // mode=add besides
  const char* list;
  const char* layer;
  int32_t param;
  bool entire;
  int32_t ease;
  int32_t diff;
  bool out;
};

TEST_F(MessageTagsTest, ScetweenAddsRecipesToTheListOfItsType) {
  const RecipeCase cases[] = {
      {{{"type", "in"}, {"param", "alpha"}, {"diff", "-255"}, {"msec", "300"}, {"delay", "40"}}, "in", "", 2, false,
       31, -255, false},
      {{{"type", "out"}, {"param", "entiretop"}, {"diff", "10"}, {"ease", "easeout_quad"}}, "out", "", 1, true, 2, 10,
       true},
      {{{"type", "show"}, {"param", "xscale"}, {"diff", "50"}, {"ease", "none"}}, "show", "", 3, false, 0, 32768,
       false},
      {{{"type", "hide"}, {"param", "rotate"}, {"ease", "linear"}}, "hide", "", 5, false, 31, 0, true},
      {{{"type", "backlog_up_in"}, {"param", "entireyscale"}, {"diff", "200"}}, "backlog_up_in", "backlog", 4, true, 31,
       131072, false},
      {{{"type", "backlog_down_out"}, {"param", "left"}, {"ease", "easeinout_bounce"}}, "backlog_down_out", "backlog",
       0, false, 30, 0, true},
  };
  Boot("[stop]\n");
  for (const RecipeCase& c : cases) {
    SCOPED_TRACE(c.list);
    CScriptBlock::Params params = c.params;
    params["mode"] = "add";
    params["msec"] = "300";
    params["delay"] = "40";
    params["randomdelay"] = "1";
    Tag("scetween", params);
    // The backlog's recipes belong to the backlog, which outlives resets.
    const std::string type = c.list;
    const auto& list = std::string(c.layer) == "backlog"
                           ? engine->Backlog().Pages().Recipes(type.find("_up_") != std::string::npos,
                                                              type.find("_out") != std::string::npos)
                           : Messages().Recipes(c.list, c.layer);
    ASSERT_EQ(list.size(), 1u);
    const CTextRenderer::CTweenInfo& info = list[0];
    EXPECT_EQ(info.param, c.param);
    EXPECT_EQ(info.entire, c.entire);
    EXPECT_EQ(info.ease, c.ease);
    EXPECT_EQ(info.diff, c.diff);
    EXPECT_EQ(info.msec, 300);
    EXPECT_EQ(info.delay, 40);
    EXPECT_TRUE(info.randomdelay);
    EXPECT_EQ(info.out, c.out);
  }
  Tag("scetween", {{"mode", "add"}, {"type", "in"}, {"param", "top"}});
  EXPECT_EQ(Messages().Recipes("in", "").size(), 2u);
  Tag("scetween", {{"mode", "clear"}, {"type", "in"}});
  Tag("scetween", {{"mode", "add"}, {"type", "typing"}, {"param", "top"}});
  EXPECT_EQ(Messages().Recipes("in", "").size(), 2u) << "unknown modes and types change nothing";
  EXPECT_THAT(Messages().Recipes("typing", ""), IsEmpty());
  Tag("scetween", {{"mode", "init"}, {"type", "in"}});
  EXPECT_THAT(Messages().Recipes("in", ""), IsEmpty());
  EXPECT_EQ(Messages().Recipes("out", "").size(), 1u);
  EXPECT_THAT(Recorded(), IsEmpty());
}

struct PageSettingCase {
  const char* name;
  const char* script;
  const char* pending;  // the pending setting's tag, "" for none
  const char* page;     // the page setting's tag, "" for none
};

class PageSettingTest : public MessageTagsTest, public ::testing::WithParamInterface<PageSettingCase> {};

TEST_P(PageSettingTest, RpCarriesTheLaterSettingIntoThePage) {
  const PageSettingCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Boot(c.script);
  const CMessageLayers::CPageRecord& page = Page();
  EXPECT_EQ(page.pendingSetting ? page.pendingSetting->name : "", c.pending);
  EXPECT_EQ(page.pageSetting ? page.pageSetting->name : "", c.page);
}

INSTANTIATE_TEST_SUITE_P(
    MessageTags, PageSettingTest,
    ::testing::Values(
        PageSettingCase{"pending until rp", "[indent pair=「」]\n", "indent", ""},
        PageSettingCase{"prohibit after indent", "[indent pair=「」]\n[prohibit head=。]\n[rp]\n", "", "prohibit"},
        PageSettingCase{"indent after prohibit", "[prohibit head=。]\n[indent pair=「」]\n[rp]\n", "", "indent"},
        PageSettingCase{"an rp without a new setting keeps the page's",
                        "[indent pair=「」]\n[rp]\n[rp]\n", "", "indent"},
        PageSettingCase{"a setting after rp waits for the next",
                        "[indent pair=「」]\n[rp]\n[prohibit head=。]\n", "prohibit", "indent"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(MessageTagsTest, RpStartsTheRecordWithTheFontStackOfThatMoment) {
  Boot("[font size=30]\nあ\n[rp]\n[font size=40]\nい\n");
  EXPECT_THAT(Recorded(), ElementsAre("font", "print:い"));
  std::vector<int> sizes;
  for (const CFontProperty& entry : Page().fontStack) sizes.push_back(entry.size);
  EXPECT_EQ(sizes, (std::vector<int>{24, 30}));
  EXPECT_EQ(Text().GetCharCount(), 1);
}

// A page is rebuilt by replaying its record with the internal flag: the
// replay shows the text but must not record it again or start a new record.
TEST_F(MessageTagsTest, InternalReplayRecordsNothing) {
  Boot("[stop]\n");
  Tag("print", {{"data", "あ"}});
  Tag("indent", {{"pair", "「」"}});
  const std::vector<std::string> before = Recorded();
  Tag("rp", {}, true);
  for (const char* name : {"rt", "fontinit", "scein", "sceout"}) Tag(name, {}, true);
  Tag("font", {{"size", "30"}}, true);
  Tag("prohibit", {{"head", "。"}}, true);
  Tag("ruby", {{"text", "かんじ"}}, true);
  Tag("print", {{"data", "漢字"}}, true);
  Tag("/ruby", {}, true);
  Tag("print", {{"data", "いう"}}, true);
  EXPECT_EQ(Recorded(), before);
  ASSERT_TRUE(Page().pendingSetting);
  EXPECT_EQ(Page().pendingSetting->name, "indent");
  EXPECT_FALSE(Page().pageSetting);
  ASSERT_EQ(Text().GetLines().size(), 2u) << "the replayed text is shown";
  EXPECT_EQ(Text().GetLines()[1]->blocks.size(), 3u);
}

TEST_F(MessageTagsTest, ProhibitReachesTheRenderer) {
  Boot("[stop]\n");
  Tag("prohibit", {{"head", "。、!"}, {"foot", "「（"}});
  EXPECT_THAT(Text().GetHeadProhibited(), ElementsAre("!", "、", "。"));
  EXPECT_THAT(Text().GetTailProhibited(), ElementsAre("「", "（"));
  Tag("prohibit", {{"foot", "『"}});
  EXPECT_EQ(Text().GetHeadProhibited().size(), 26u) << "an absent head restores the defaults";
  EXPECT_THAT(Text().GetHeadProhibited(), Contains("？"));
  EXPECT_THAT(Text().GetTailProhibited(), ElementsAre("『"));
}

// Five characters a line: text after an opening bracket that wraps goes on
// where the first bracket ended, or with nest where the innermost one did.
TEST_F(MessageTagsTest, IndentReachesTheRenderer) {
  struct Case {
    const char* nest;  // null: absent
    size_t blocks;     // the indentation is the width of the first blocks
  };
  const Case cases[] = {{nullptr, 1}, {"0", 1}, {"1", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nest ? c.nest : "absent");
    std::string script = "[font face=IPAGothic size=20 width=100]\n[indent pair=「」（";
    if (c.nest) script += std::string(" nest=") + c.nest;
    Boot(script + "]\n「あ「いうえおか」（\n");
    const auto& lines = Text().GetLines();
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines[0]->blocks.size(), 5u);
    EXPECT_TRUE(lines[0]->blocks[0]->flags & CTextRenderer::kFlagOpensIndent);
    const auto& spacer = lines[1]->blocks.at(0);
    EXPECT_TRUE(spacer->IsSpacer());
    int32_t indent = 0;
    for (size_t k = 0; k < c.blocks; ++k) indent += lines[0]->blocks[k]->width;
    EXPECT_EQ(spacer->width, indent);
    int closers = 0;
    for (const auto& line : lines)
      for (const auto& block : line->blocks) closers += (block->flags & CTextRenderer::kFlagClosesIndent) ? 1 : 0;
    EXPECT_EQ(closers, 1) << "」 closes its bracket";
    const auto& unpaired = lines.back()->blocks.back();
    EXPECT_FALSE(unpaired->flags & CTextRenderer::kFlagOpensIndent) << "the trailing character has no pair";
    CTweenRegistry::Instance().DeleteAllTweens();
    engine.reset();
    log.clear();
  }
}


// A layered message layer is a node of the layer tree at the path of its
// name: layer tags reach it and it leaves the layers drawn over the tree.
TEST_F(MessageTagsTest, LayeredLayerLivesInTheLayerTree) {
  Boot("[stop]\n");
  const auto& root = engine->Graphics().Root();
  auto& overTree = engine->Graphics().MessageLayerObjects();
  Tag("chgmsg", {{"id", "hud.talk"}, {"layered", "1"}});
  CCorvaneLayerPtr node;
  ASSERT_FALSE(root->FindLayer("hud.talk", node));
  EXPECT_EQ(node->GetFrontHolder().get(), Messages().Find("hud.talk"));
  EXPECT_EQ(overTree.count("hud.talk"), 0u);
  EXPECT_THAT(Messages().LayeredNames(), ElementsAre("hud.talk"));

  // The renderer is the node's only holder: a property set by a layer tag
  // moves the text itself, with no transition to wait for.
  Tag("lyprop", {{"id", "hud.talk"}, {"left", "120"}, {"alpha", "128"}});
  EXPECT_EQ(Text().GetX(), 120);
  EXPECT_EQ(Text().GetAlpha(), 128);

  Tag("print", {{"data", "あ"}});
  Tag("/chgmsg");
  Tag("chgmsg", {{"id", "hud.talk"}});
  EXPECT_THAT(Messages().LayeredNames(), ElementsAre("hud.talk")) << "without the parameter it stays placed";
  EXPECT_EQ(Text().GetCharCount(), 1);

  Tag("chgmsg", {{"id", "hud.talk"}, {"layered", "0"}});
  EXPECT_TRUE(root->FindLayer("hud.talk", node));
  EXPECT_EQ(overTree.at("hud.talk").get(), Messages().Find("hud.talk"));
  EXPECT_THAT(Messages().LayeredNames(), IsEmpty());
  EXPECT_EQ(Text().GetCharCount(), 1) << "the page survives the move";
}

TEST_F(MessageTagsTest, ANameThatIsNoPathStaysOverTheTree) {
  Boot("[chgmsg id=a..b layered=1]\n[stop]\n");
  EXPECT_THAT(Messages().LayeredNames(), IsEmpty());
  EXPECT_EQ(engine->Graphics().MessageLayerObjects().count("a..b"), 1u);
  EXPECT_THAT(log, Contains("main.iet(1): [chgmsg] メッセージレイヤー名 a..b はレイヤーのパスではないため、"
                            "レイヤーツリーに置けません。"));
  EXPECT_EQ(Messages().CurrentLayerName(), "a..b") << "the layer is still selected";
}

// A homing glyph leaves the tree (both generations, so it is not also drawn
// where it was made) and hangs after the last character while the click
// wait lasts; a chgmsg during the wait takes it back from the layer it hung
// on, not from the new current one.
TEST_F(MessageTagsTest, HomingGlyphHangsAfterTheTextDuringTheWait) {
  WriteTestPicture(game, "arrow.png", 12, 12, 2, 1);
  Boot("[lyc id=ui.arrow file=arrow.png]\n[flip]\n[font face=IPAGothic size=20]\n"
       "[glyph layer=ui.arrow homing=1 left=3 top=4]\nあいう\n@\n[chgmsg id=other]\n[rp]\n[stop]\n");
  const auto& root = engine->Graphics().Root();
  for (int i = 0; i < 3 && engine->State() != kStateClickWait; ++i) Step();
  ASSERT_EQ(engine->State(), kStateClickWait);
  Step();  // the wait's first check shows the glyph
  CCorvaneLayerPtr found;
  EXPECT_TRUE(root->FindLayer("ui.arrow", found)) << "out of the prepared tree";
  EXPECT_EQ(root->GetFrontChildren().at("ui").get()->GetFrontChildren().count("arrow"), 0u) << "and off the screen";
  const auto& block = Text().GetLines().back()->blocks.back();
  auto* holder = dynamic_cast<CGlyphHolder*>(block->attached.get());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetX(), block->width) << "right after the last character";
  const auto& glyph = holder->Glyph();
  EXPECT_TRUE(glyph->GetVisible());
  EXPECT_EQ(glyph->GetX(), 3) << "the glyph keeps its offset";
  EXPECT_EQ(glyph->GetY(), 4);

  Click();
  Step();
  EXPECT_EQ(Messages().CurrentLayerName(), "other");
  ASSERT_FALSE(root->FindLayer("ui.arrow", found)) << "back in the tree";
  EXPECT_EQ(root->GetFrontChildren().at("ui")->GetFrontChildren().at("arrow"), found);
  EXPECT_FALSE(found->GetVisible());
  EXPECT_FALSE(Messages().Find("")->GetLines().back()->blocks.back()->attached) << "the first layer let it go";
}

// Before a page break the page glyph shows, also when the break is one an
// overflowing text queued.
TEST_F(MessageTagsTest, GlyphBeforeAQueuedPageBreakIsThePageGlyph) {
  WriteTestPicture(game, "line.png", 8, 8, 2, 1);
  WriteTestPicture(game, "page.png", 8, 8, 2, 2);
  Boot("[lyc id=line file=line.png]\n[lyc id=page file=page.png]\n[flip]\n"
       "[font face=IPAGothic size=20 width=370 height=280]\n"
       "[glyph layer=line rplayer=page]\n" + Repeat("あ", 600) + "\n[stop]\n");
  for (int i = 0; i < 3 && engine->State() != kStateClickWait; ++i) Step();
  ASSERT_EQ(engine->State(), kStateClickWait);
  Step();
  CCorvaneLayerPtr line, page;
  ASSERT_FALSE(engine->Graphics().Root()->FindLayer("line", line));
  ASSERT_FALSE(engine->Graphics().Root()->FindLayer("page", page));
  EXPECT_TRUE(page->GetVisible());
  EXPECT_FALSE(line->GetVisible());
}

}  // namespace
}  // namespace corvane::testing

/*
 * Checks CTextRenderer's line breaking, alignment, indentation, page limits, ruby groups, font
 * choice, anchors, drawing order and attachments against the fake glyph source of CTextRig, whose
 * even widths make every position easy to work out by hand. Each test sets properties through
 * rig.Change, feeds text with Print or AddBlock, then calls Layout (or Draw, which lays out first)
 * before reading lines, blocks and their x and y back. Print returns the page's running character
 * count, which ClearPage restarts, or a stop code such as kPageFull, with the byte offset of the
 * unplaced block in its optional rest argument. A table of cases covers the break and align rules
 * in three charsets; each remaining test pins one rule with traced numbers.
 */
#include "text/text_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_renderer_test_support.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::CTextRig;
using testing::PageTexts;
using testing::PageXs;
using Page = std::vector<std::vector<std::string>>;
using Xs = std::vector<std::vector<int32_t>>;

// The style every case starts from: size 24 and ruby size 8, so a two-byte
// character is 24 wide, an ASCII one 12, and every line 32 high.
constexpr int32_t kLine = 32;

// EUC-JP bytes of あ い う 。
#define EUC_A "\xA4\xA2"
#define EUC_I "\xA4\xA4"
#define EUC_U "\xA4\xA6"
#define EUC_STOP "\xA1\xA3"

// One table case: text printed into a line of the given width, with hanging, alignment and
// indentation pairs set, and the expected page as block texts and block x positions per line. An
// empty inner list is a line with no blocks, such as the one left open after a hung stop; a '<n>'
// entry is the indentation at the start of a wrapped line, n pixels wide, as the x of the block
// after it shows.
struct CLayoutCase {
  const char* name;
  int charset;
  // UTF-8 in this table; turned into Shift_JIS for charset 0. EUC-JP cases
  // are written in their bytes.
  std::string text;
  int32_t width;
  bool hung = true;
  int32_t align = kAlignLeft;
  // Opening to closing bracket, written in UTF-8 and converted to the case's charset by the test.
  CTextRenderer::CIndentPairs pairs = {};
  // Passed as the second argument of SetIndentPairs; with it a second opening bracket indents past
  // the first one.
  bool nest = false;
  Page lines;
  Xs xs;
};

// Built on the first call and kept in a function-local static. Worked example: 'Hello, world!' at
// width 120 puts Hello (5 x 12 = 60) at 0, the comma at 60 and the space at 72; world would end at
// 84 + 60 = 144, so it wraps whole.
const std::vector<CLayoutCase>& LayoutCases() {
  // More numbers: center at 101 leaves 101 - 48 = 53, half 26.5, so あ lands at 26 and い at 50;
  // equalize spreads 100 - 72 = 28 over two gaps of 14, giving 0, 38, 76; with nesting the second
  // 「 ends at 72, so each wrapped line indents to 72 and holds one character.
  static const std::vector<CLayoutCase> cases = {
      {.name = "words are whole blocks and wrap whole",
       .charset = kCharsetUtf8,
       .text = "Hello, world!",
       .width = 120,
       .lines = {{"Hello", ",", " "}, {"world", "!"}},
       .xs = {{0, 60, 72}, {0, 60}}},
      {.name = "an ASCII comma at the margin hangs",
       .charset = kCharsetUtf8,
       .text = "Hello, world",
       .width = 60,
       .lines = {{"Hello", ","}, {" "}, {"world"}},
       .xs = {{0, 60}, {0}, {0}}},
      {.name = "a full stop hangs past the margin",
       .charset = kCharsetShiftJis,
       .text = "あいう。",
       .width = 72,
       .lines = {{"あ", "い", "う", "。"}, {}},
       .xs = {{0, 24, 48, 72}, {}}},
      {.name = "a closing bracket after a hung stop pulls back the character before",
       .charset = kCharsetUtf8,
       .text = "あいう。」",
       .width = 72,
       .lines = {{"あ", "い"}, {"う", "。", "」"}},
       .xs = {{0, 24}, {0, 24, 48}}},
      {.name = "without hanging the stop pulls the last block down",
       .charset = kCharsetUtf8,
       .text = "あいう。",
       .width = 72,
       .hung = false,
       .lines = {{"あ", "い"}, {"う", "。"}},
       .xs = {{0, 24}, {0, 24}}},
      {.name = "without hanging a line of one block is left alone",
       .charset = kCharsetShiftJis,
       .text = "あ。",
       .width = 24,
       .hung = false,
       .lines = {{"あ"}, {"。"}},
       .xs = {{0}, {0}}},
      {.name = "an opening bracket at the end goes down with the wrapping block",
       .charset = kCharsetShiftJis,
       .text = "あい「う",
       .width = 72,
       .lines = {{"あ", "い"}, {"「", "う"}},
       .xs = {{0, 24}, {0, 24}}},
      {.name = "carried brackets leave the line its first block",
       .charset = kCharsetUtf8,
       .text = "「「「「",
       .width = 48,
       // The third goes down with the second; the fourth takes the third along.
       .lines = {{"「"}, {"「"}, {"「", "「"}},
       .xs = {{0}, {0}, {0, 24}}},
      {.name = "a stop right after a line break stays at the line start",
       .charset = kCharsetUtf8,
       .text = "あ\n。",
       .width = 120,
       .lines = {{"あ"}, {"。"}},
       .xs = {{0}, {0}}},
      {.name = "text after an opening bracket wraps to where the bracket ended",
       .charset = kCharsetUtf8,
       .text = "「あいうえお」かきく",
       .width = 96,
       .pairs = {{"「", "」"}},
       .lines = {{"「", "あ", "い", "う"}, {"<24>", "え", "お", "」"}, {"か", "き", "く"}},
       .xs = {{0, 24, 48, 72}, {0, 24, 48, 72}, {0, 24, 48}}},
      {.name = "a second bracket does not indent further without nesting",
       .charset = kCharsetUtf8,
       .text = "「あ「いうえおか",
       .width = 96,
       .pairs = {{"「", "」"}},
       .lines = {{"「", "あ", "「", "い"}, {"<24>", "う", "え", "お"}, {"<24>", "か"}},
       .xs = {{0, 24, 48, 72}, {0, 24, 48, 72}, {0, 24}}},
      {.name = "a second bracket indents further with nesting",
       .charset = kCharsetUtf8,
       .text = "「あ「いうえ",
       .width = 96,
       .pairs = {{"「", "」"}},
       .nest = true,
       .lines = {{"「", "あ", "「", "い"}, {"<72>", "う"}, {"<72>", "え"}},
       .xs = {{0, 24, 48, 72}, {0, 72}, {0, 72}}},
      {.name = "a word that does not fit after the indentation gives it up for good",
       .charset = kCharsetUtf8,
       .text = "あい「うabcえおかき",
       .width = 96,
       .pairs = {{"「", "」"}},
       .lines = {{"あ", "い", "「", "う"}, {"abc", "え", "お"}, {"か", "き"}},
       .xs = {{0, 24, 48, 72}, {0, 36, 60}, {0, 24}}},
      {.name = "a line break keeps the indentation",
       .charset = kCharsetShiftJis,
       .text = "あ「い\nう",
       .width = 96,
       .pairs = {{"「", "」"}},
       .lines = {{"あ", "「", "い"}, {"<48>", "う"}},
       .xs = {{0, 24, 48}, {0, 48}}},
      {.name = "a stop after a line break stays behind the indentation",
       .charset = kCharsetUtf8,
       .text = "「あ\n。",
       .width = 96,
       .pairs = {{"「", "」"}},
       .lines = {{"「", "あ"}, {"<24>", "。"}},
       .xs = {{0, 24}, {0, 24}}},
      {.name = "equalize with one block is left",
       .charset = kCharsetUtf8,
       .text = "あ",
       .width = 100,
       .align = kAlignEqualize,
       .lines = {{"あ"}},
       .xs = {{0}}},
      {.name = "equalize with two blocks ends at the width",
       .charset = kCharsetUtf8,
       .text = "あい",
       .width = 100,
       .align = kAlignEqualize,
       .lines = {{"あ", "い"}},
       .xs = {{0, 76}}},
      {.name = "equalize shares the room out between blocks",
       .charset = kCharsetUtf8,
       .text = "あいう",
       .width = 100,
       .align = kAlignEqualize,
       .lines = {{"あ", "い", "う"}},
       .xs = {{0, 38, 76}}},
      {.name = "center rounds the margin down",
       .charset = kCharsetUtf8,
       .text = "あい",
       .width = 101,
       .align = kAlignCenter,
       .lines = {{"あ", "い"}},
       .xs = {{26, 50}}},
      {.name = "right",
       .charset = kCharsetUtf8,
       .text = "あい\nう",
       .width = 100,
       .align = kAlignRight,
       .lines = {{"あ", "い"}, {"う"}},
       .xs = {{52, 76}, {76}}},
      {.name = "EUC-JP has no Japanese prohibitions by default",
       .charset = kCharsetEucJp,
       .text = EUC_A EUC_I EUC_U EUC_STOP,
       .width = 72,
       .lines = {{EUC_A, EUC_I, EUC_U}, {EUC_STOP}},
       .xs = {{0, 24, 48}, {0}}},
      {.name = "EUC-JP keeps the ASCII prohibitions",
       .charset = kCharsetEucJp,
       .text = EUC_A EUC_I EUC_U ".",
       .width = 72,
       .lines = {{EUC_A, EUC_I, EUC_U, "."}, {}},
       .xs = {{0, 24, 48, 72}, {}}},
  };
  return cases;
}

// Every table case runs on a fresh rig, so no property or page state carries over between cases.
TEST(TextLayoutTable, BreaksAlignsAndIndentsLines) {
  for (const CLayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.name);
    CTextRig rig(c.charset);
    rig.Change([&](CTextRendererProperty& p) {
      p.width = c.width;
      p.hung = c.hung;
      p.Align = c.align;
    });
    CTextRenderer::CIndentPairs pairs;
    // Brackets are converted to the case's charset so the indentation pairs match the bytes Print
    // receives.
    for (const auto& [open, close] : c.pairs) pairs[Bytes(open, c.charset)] = Bytes(close, c.charset);
    rig.text->SetIndentPairs(pairs, c.nest);

    // EUC-JP texts are written as bytes already; the others are converted from their UTF-8
    // spelling.
    const std::string text = c.charset == kCharsetEucJp ? c.text : Bytes(c.text, c.charset);
    // Only requires that Print did not stop early; the page itself is checked after Layout.
    EXPECT_GE(rig.text->Print(text), 0);
    rig.text->Layout();

    Page expected = c.lines;
    // Expected blocks need converting for Shift_JIS only: UTF-8 is the table's own spelling and
    // EUC-JP cases hold bytes.
    if (c.charset == kCharsetShiftJis)
      for (auto& line : expected)
        for (auto& block : line) block = Bytes(block, c.charset);
    EXPECT_EQ(PageTexts(*rig.text), expected);
    EXPECT_EQ(PageXs(*rig.text), c.xs);
  }
}

// Each charset brings its own default head- and tail-prohibited sets, and switching charset
// replaces them rather than adding to them.
TEST(TextLayout, DefaultProhibitionsFollowTheCharset) {
  CTextRig rig(kCharsetShiftJis);
  const CTextRenderer& text = *rig.text;
  // 。 and 」 as Shift_JIS bytes; 「 likewise.
  EXPECT_TRUE(text.GetHeadProhibited().count("\x81\x42"));
  EXPECT_TRUE(text.GetHeadProhibited().count("\x81\x76"));
  EXPECT_TRUE(text.GetTailProhibited().count("\x81\x75"));
  // The ASCII percent sign is the same single byte in every charset, so it needs no conversion.
  EXPECT_TRUE(text.GetHeadProhibited().count("%"));
  EXPECT_EQ(text.GetHeadProhibited().size(), 26u);
  EXPECT_EQ(text.GetTailProhibited().size(), 10u);

  rig.text->SetCharset(kCharsetUtf8);
  // SetCharset also passes the charset on to the glyph source.
  EXPECT_EQ(rig.glyphs->charset, kCharsetUtf8);
  EXPECT_TRUE(text.GetHeadProhibited().count("。"));
  EXPECT_TRUE(text.GetTailProhibited().count("【"));
  // The Shift_JIS spelling of 。 is gone while the size stays 26, so the set was rebuilt, not
  // merged.
  EXPECT_FALSE(text.GetHeadProhibited().count("\x81\x42"));
  EXPECT_EQ(text.GetHeadProhibited().size(), 26u);

  rig.text->SetCharset(kCharsetEucJp);
  // EUC-JP keeps only ASCII marks, which is why the table's EUC case breaks before 。 but hangs the
  // ASCII full stop.
  EXPECT_EQ(text.GetHeadProhibited(), (CTextRenderer::CCharSet{"!", "?", "%", ")", "]", "}", ",", ".", ":", ";"}));
  EXPECT_EQ(text.GetTailProhibited(), (CTextRenderer::CCharSet{"(", "[", "{"}));

  // A set given replaces the defaults; an empty one keeps them.
  rig.text->SetCharset(kCharsetUtf8);
  // A non-empty head set replaces the head defaults, while the empty tail set leaves the tail
  // defaults in place.
  rig.text->SetProhibitChars({"x"}, {});
  EXPECT_EQ(text.GetHeadProhibited(), CTextRenderer::CCharSet{"x"});
  EXPECT_TRUE(text.GetTailProhibited().count("「"));
  // Brings back the defaults of the current charset, UTF-8 here.
  rig.text->ResetProhibitChars();
  EXPECT_TRUE(text.GetHeadProhibited().count("。"));
}

// A run of letters is one block but never longer than 1023 characters; a digit and the letter
// after it each form a block of their own.
TEST(TextLayout, LetterRunsAreCutAtTheLongestWord) {
  CTextRig rig;
  // At 12 pixels each, 1032 characters take 12384 pixels, so the line never wraps and only the
  // block cut is seen.
  rig.Change([](CTextRendererProperty& p) { p.width = 20000; });
  const std::string word(1030, 'a');
  // 1030 letters plus '1' and 'b': the page's character count, 1032.
  EXPECT_EQ(rig.text->Print(word + "1b"), 1032);
  Page page = PageTexts(*rig.text);
  ASSERT_EQ(page.size(), 1u);
  // The 1030 letters split as 1023 + 7.
  EXPECT_EQ(page[0], (std::vector<std::string>{std::string(1023, 'a'), std::string(7, 'a'), "1", "b"}));
}

TEST(TextLayout, CharactersCutShortAtTheEndStayInsideTheText) {
  // A lead byte as the last byte, and UTF-8 bytes that claim more trail
  // bytes than there are: each is a character of what is left.
  struct Case {
    int charset;
    std::string text;
    std::vector<std::string> blocks;
  } cases[] = {
      {kCharsetShiftJis, "a\x82", {"a", "\x82"}},
      {kCharsetEucJp, "\xA4", {"\xA4"}},
      {kCharsetUtf8, "\xFF" "ab", {"\xFF" "ab"}},
      {kCharsetUtf8, "x\xE3\x81", {"x", "\xE3\x81"}},
  };
  for (const Case& c : cases) {
    CTextRig rig(c.charset);
    const std::string text = c.text;
    // A view of exactly the string's bytes, so the text's last byte is also the end Print sees.
    EXPECT_GE(rig.text->Print(std::string_view(text.data(), text.size())), 0);
    // The fake reports the code of the first character only, so compare counts.
    ASSERT_EQ(rig.text->GetLines().size(), 1u);
    EXPECT_EQ(rig.text->GetLines()[0]->blocks.size(), c.blocks.size()) << c.text;
    // One character per block here, so the character count equals the block count.
    EXPECT_EQ(rig.text->GetCharCount(), static_cast<int32_t>(c.blocks.size()));
  }
}

// Width 48 holds two full-width or four ASCII characters, and height 64 holds two lines.
TEST(TextLayout, TooWideBlocksAndFullPagesStopPrintWhereTheBlockBegan) {
  CTextRig rig;
  rig.Change([](CTextRendererProperty& p) {
    p.width = 48;
    p.height = 2 * kLine;
  });
  size_t rest = 99;
  // ab (24) and the space (12) fit; abcde is 60 wide, more than a whole line, so Print stops with
  // rest at byte 3, where abcde began, and keeps the 3 characters placed.
  EXPECT_EQ(rig.text->Print("ab abcde", &rest), CTextRenderer::kBlockTooWide);
  EXPECT_EQ(rest, 3u);
  EXPECT_EQ(rig.text->GetCharCount(), 3);
  EXPECT_EQ(PageTexts(*rig.text), (Page{{"ab", " "}}));
  // A ruby group wider than the line is refused the same way.
  EXPECT_EQ(rig.text->AddBlock("あ", "あいうえおかき"), CTextRenderer::kBlockTooWide);
  // Seven ruby characters at size 8 are 56 wide, past 48; the count stays 3, so nothing of the
  // group was added.
  EXPECT_EQ(rig.text->GetCharCount(), 3);

  rig.text->ClearPage();
  const std::string text = "あいうえおか";
  // Two characters per line on two lines: お would need a third line.
  EXPECT_EQ(rig.text->Print(text, &rest), CTextRenderer::kPageFull);
  EXPECT_EQ(rest, 12u);  // お: four three-byte characters in
  EXPECT_EQ(rig.text->GetCharCount(), 4);
  EXPECT_EQ(PageTexts(*rig.text)[0], (std::vector<std::string>{"あ", "い"}));
  EXPECT_EQ(PageTexts(*rig.text)[1], (std::vector<std::string>{"う", "え"}));

  rig.text->ClearPage();
  // Printing from rest on a cleared page places the remaining two characters, and the count starts
  // again from 0.
  EXPECT_EQ(rig.text->Print(std::string_view(text).substr(rest)), 2);
  EXPECT_EQ(PageTexts(*rig.text), (Page{{"お", "か"}}));
}

// A page found full while moving a tail-prohibited bracket down leaves the page as it was before
// the wrapping character.
TEST(TextLayout, FullPageWhileCarryingABracketMovesNothing) {
  CTextRig rig;
  rig.Change([](CTextRendererProperty& p) {
    p.width = 48;
    p.height = 2 * kLine;
  });
  size_t rest = 0;
  // お wraps the second line, which would carry 「 along to a third line
  // that the page has no room for.
  EXPECT_EQ(rig.text->Print("あいう「お", &rest), CTextRenderer::kPageFull);
  EXPECT_EQ(rest, 12u);
  EXPECT_EQ(PageTexts(*rig.text), (Page{{"あ", "い"}, {"う", "「"}}));
  // The current line stays the second one; no third line was opened.
  EXPECT_EQ(rig.text->GetLineIndex(), 1);
  EXPECT_EQ(rig.text->GetCharCount(), 4);
}

TEST(TextLayout, FullPageWhilePullingBackMovesNothing) {
  // Two 40-pixel characters (48 high) fill the first line; a 24-pixel 。
  // (32 high) would pull い down. The new line would then be 48 high under
  // a 48-high first line: 96 > 90. The stop alone would have fitted (80).
  for (int32_t height : {90, 96}) {
    SCOPED_TRACE(height);
    CTextRig rig;
    rig.Change([&](CTextRendererProperty& p) {
      p.width = 80;
      p.height = height;
      p.hung = false;
      p.size = 40;
    });
    ASSERT_EQ(rig.text->Print("あい"), 2);
    // The size change applies only to text printed after it; あ and い stay at 40.
    rig.Change([](CTextRendererProperty& p) { p.size = 24; });
    size_t rest = 9;
    // rest starts at 9 so the test can see Print set it: 0 is the offset of 。 in this call's text.
    const int result = rig.text->Print("。", &rest);
    // At 90 the pull-back is refused whole and い stays on the first line; at 96 it goes through.
    if (height == 90) {
      EXPECT_EQ(result, CTextRenderer::kPageFull);
      EXPECT_EQ(rest, 0u);
      EXPECT_EQ(PageTexts(*rig.text), (Page{{"あ", "い"}, {}}));
      EXPECT_EQ(rig.text->GetCharCount(), 2);
    } else {
      EXPECT_EQ(result, 3);
      // い takes the stop with it to the second line, and the first line keeps あ alone.
      EXPECT_EQ(PageTexts(*rig.text), (Page{{"あ"}, {"い", "。"}}));
    }
  }
}

// あいう fill width 72 exactly, so the size-40 stop that follows can only hang.
TEST(TextLayout, UsedHeightFollowsAHangingTallerCharacter) {
  CTextRig rig;
  rig.Change([](CTextRendererProperty& p) {
    p.width = 72;
    p.height = 90;
  });
  ASSERT_EQ(rig.text->Print("あいう"), 3);
  rig.Change([](CTextRendererProperty& p) { p.size = 40; });
  ASSERT_EQ(rig.text->Print("。"), 4);
  EXPECT_EQ(PageTexts(*rig.text), (Page{{"あ", "い", "う", "。"}, {}}));
  // The first line is now as high as the hung stop (40 + 8).
  EXPECT_EQ(rig.text->GetUsedHeight(), 48);
  rig.text->Layout();
  // The second line starts under the first at 48, not at 32.
  EXPECT_EQ(rig.text->GetLines()[1]->GetY(), 48);
  EXPECT_EQ(rig.text->GetLines()[0]->blocks[0]->GetY(), 16);  // sits on the line's bottom
  // The stop is as high as the line, so sitting on the bottom puts it at 0.
  EXPECT_EQ(rig.text->GetLines()[0]->blocks[3]->GetY(), 0);
  // Another 48-high line would reach 96, past the page.
  EXPECT_EQ(rig.text->Print("か"), CTextRenderer::kPageFull);
}

// あ (24) and the size-40 い end exactly at 64; with hanging off, the stop then pulls い down.
TEST(TextLayout, UsedHeightFollowsAPullBack) {
  CTextRig rig;
  rig.Change([](CTextRendererProperty& p) {
    p.width = 64;
    p.hung = false;
  });
  ASSERT_EQ(rig.text->Print("あ"), 1);
  rig.Change([](CTextRendererProperty& p) { p.size = 40; });
  ASSERT_EQ(rig.text->Print("い"), 2);
  rig.Change([](CTextRendererProperty& p) { p.size = 24; });
  ASSERT_EQ(rig.text->Print("。"), 3);
  EXPECT_EQ(PageTexts(*rig.text), (Page{{"あ"}, {"い", "。"}}));
  // 32 for the first line, which lost its tall character, and 48 for the second.
  EXPECT_EQ(rig.text->GetUsedHeight(), 80);
  rig.text->Layout();
  // The second line starts under the first line's new height, 32, not under the 48 it had while it
  // held い.
  EXPECT_EQ(rig.text->GetLines()[1]->GetY(), 32);
}

// Blank lines from consecutive line breaks keep a full line height rather than collapsing.
TEST(TextLayout, EmptyLinesKeepTheFullHeight) {
  CTextRig rig;
  rig.Change([](CTextRendererProperty& p) {
    p.top = 5;
    p.style = kTextStyleShadow;
  });
  ASSERT_EQ(rig.text->Print("あ\n\nい"), 2);
  rig.text->Layout();
  const int32_t line = kLine + 2;  // the shadow takes two more
  std::vector<int32_t> tops;
  for (const auto& l : rig.text->GetLines()) tops.push_back(l->GetY());
  // Lines are placed from the top margin, 5, one 34-pixel line apart, the blank one included.
  EXPECT_EQ(tops, (std::vector<int32_t>{5, 5 + line, 5 + 2 * line}));
  // Used height counts the lines only, not the top margin.
  EXPECT_EQ(rig.text->GetUsedHeight(), 3 * line);
  // The widest line holds one 24-pixel character.
  EXPECT_EQ(rig.text->GetMaxLineWidth(), 24);
}

// A ruby group is one block as wide as the wider of its two rows; the narrower row is spread with
// equal gaps, and the ruby row sits above the text row.
TEST(TextLayout, RubySpreadsTheNarrowerRow) {
  struct Case {
    const char* text;
    const char* ruby;
    int32_t kerning, rubyKerning, style, spaceTop, spaceMiddle, spaceBottom;
    int32_t width, height;
    std::vector<int32_t> textXs, rubyXs;
    // spaceTop 2, spaceMiddle 3 and spaceBottom 4 put the ruby row at 2 and the text row at 2 + 8
    // + 3 = 13, and make the block 32 + 9 = 41 high.
    int32_t textY, rubyY;
  } cases[] = {
      // Ruby 40 over text 24: gaps of 8 before and after the text.
      {"あ", "あいうえお", 0, 0, 0, 0, 0, 0, 40, 32, {8}, {0, 8, 16, 24, 32}, 8, 0},
      // Ruby 56 over text 48: three gaps of 8/3.
      {"あい", "あいうえおかき", 0, 0, 0, 0, 0, 0, 56, 32, {2, 29}, {0, 8, 16, 24, 32, 40, 48}, 8, 0},
      // Text 72 under ruby 16: three gaps of 56/3.
      {"あいう", "あい", 0, 0, 0, 0, 0, 0, 72, 32, {0, 24, 48}, {18, 45}, 8, 0},
      // Kerning counts between characters only: text 50 (width 52), ruby 26.
      {"あい", "あいう", 2, 1, 0, 0, 0, 0, 52, 32, {0, 26}, {6, 21, 36}, 8, 0},
      // Shadow and outline push the text row down 3 and the block grows 6.
      {"あ", "い", 0, 0, kTextStyleShadow | kTextStyleOutline, 0, 0, 0, 24, 38, {0}, {8}, 11, 0},
      {"あ", "い", 0, 0, 0, 2, 3, 4, 24, 41, {0}, {8}, 13, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "/" + c.ruby);
    CTextRig rig;
    rig.Change([&](CTextRendererProperty& p) {
      p.kerning = c.kerning;
      p.rubykerning = c.rubyKerning;
      p.style = c.style;
      p.spacetop = c.spaceTop;
      p.spacemiddle = c.spaceMiddle;
      p.spacebottom = c.spaceBottom;
    });
    // AddBlock sets the block's geometry at once; no Layout is needed before reading it.
    ASSERT_GT(rig.text->AddBlock(c.text, c.ruby), 0);
    const auto& block = *rig.text->GetLines()[0]->blocks[0];
    EXPECT_EQ(block.width, c.width);
    EXPECT_EQ(block.height, c.height);
    std::vector<int32_t> textXs, rubyXs;
    for (const auto& ch : block.chars) {
      textXs.push_back(ch->x);
      EXPECT_EQ(ch->y, c.textY);
    }
    for (const auto& ch : block.rubyChars) {
      rubyXs.push_back(ch->x);
      EXPECT_EQ(ch->y, c.rubyY);
    }
    EXPECT_EQ(textXs, c.textXs);
    EXPECT_EQ(rubyXs, c.rubyXs);
    // In every case here the block's last advance is that of its last ruby character.
    EXPECT_EQ(block.LastAdvance(), block.rubyChars.back()->advance);
  }
}

TEST(TextLayout, BlocksChooseTheFontOnlyWhenItChanges) {
  CTextRig rig;
  rig.Change([](CTextRendererProperty& p) {
    p.rubysize = 0;
    p.style = kTextStyleBold | kTextStyleOutline;
  });
  ASSERT_EQ(rig.text->Print("あいう"), 3);
  // One change for three characters: the font is chosen when the first block needs it and reused
  // while the properties stay the same.
  EXPECT_EQ(rig.glyphs->fontChanges, 1);
  EXPECT_EQ(rig.glyphs->face, kDefaultFaceSjis);
  EXPECT_EQ(rig.glyphs->size, 24);
  EXPECT_TRUE(rig.glyphs->bold);
  EXPECT_FALSE(rig.glyphs->italic);
  EXPECT_TRUE(rig.glyphs->outline);
  EXPECT_FALSE(rig.glyphs->shadow);
  // The new style replaces the old one whole, so bold and outline go off.
  rig.Change([](CTextRendererProperty& p) { p.style = kTextStyleItalic; });
  ASSERT_EQ(rig.text->Print("え"), 4);
  EXPECT_EQ(rig.glyphs->fontChanges, 2);
  EXPECT_FALSE(rig.glyphs->bold);
  EXPECT_TRUE(rig.glyphs->italic);
  EXPECT_FALSE(rig.glyphs->outline);
  // A ruby size of 0 makes no ruby row at all.
  ASSERT_EQ(rig.text->AddBlock("お", "あ"), 5);
  EXPECT_TRUE(rig.text->GetLines()[0]->blocks.back()->rubyChars.empty());
}

// A character the glyph source cannot draw still gets a block and keeps its index, so later
// indices do not shift, but it adds no width.
TEST(TextLayout, CharactersWithoutAGlyphKeepTheirNumberButTakeNoRoom) {
  CTextRig rig;
  rig.glyphs->missing.insert(' ');
  ASSERT_EQ(rig.text->Print("a b"), 3);
  const auto& blocks = rig.text->GetLines()[0]->blocks;
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[1]->width, 0);
  EXPECT_EQ(blocks[1]->chars[0]->index, 1);
  EXPECT_FALSE(blocks[1]->chars[0]->HasGlyph());
  EXPECT_EQ(blocks[2]->chars[0]->index, 2);
  rig.text->Layout();
  // b follows a (12) directly, since the missing space is 0 wide.
  EXPECT_EQ(blocks[2]->GetX(), 12);
}

TEST(TextLayout, LayoutAnchorsTheBlocksAtTheMiddleOfTheText) {
  // Lines 48 and 72 wide in a 100-wide area: W = 72, H = 64.
  struct Case {
    int32_t align;
    int32_t anchorX;
    int32_t firstX0, firstX1;
  } cases[] = {
      {kAlignLeft, 36, 0, 0},
      {kAlignCenter, 50, 26, 14},
      {kAlignRight, 64, 52, 28},
      {kAlignEqualize, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    CTextRig rig;
    rig.Change([&](CTextRendererProperty& p) {
      p.width = 100;
      p.left = 10;
      p.top = 20;
      p.Align = c.align;
    });
    ASSERT_EQ(rig.text->Print("あい\nあいう"), 5);
    rig.text->Layout();
    // Left anchors at half the widest line, 72 / 2 = 36, right at 100 - 36 = 64, center and
    // equalize at half the area, 50; y is half the used height, 64 / 2.
    EXPECT_EQ(rig.text->GetProperty().entireanchorx, c.anchorX);
    EXPECT_EQ(rig.text->GetProperty().entireanchory, 32);
    const auto& lines = rig.text->GetLines();
    // Left is 10; the second line's y is the top, 20, plus the first line's 32.
    EXPECT_EQ(lines[1]->GetX(), 10);
    EXPECT_EQ(lines[1]->GetY(), 52);
    // Each line turns about the text origin.
    EXPECT_EQ(lines[1]->GetAnchorX(), 0);
    EXPECT_EQ(lines[1]->GetAnchorY(), -32);
    const auto& first0 = *lines[0]->blocks[0];
    const auto& first1 = *lines[1]->blocks[0];
    EXPECT_EQ(first0.GetX(), c.firstX0);
    EXPECT_EQ(first1.GetX(), c.firstX1);
    // A block's anchor is the text anchor in the block's own frame: x less the block's x, and y
    // less the line's offset, 32 - 0 for the first line and 32 - 32 = 0 for the second.
    EXPECT_EQ(first0.GetAnchorX(), c.anchorX - c.firstX0);
    EXPECT_EQ(first0.GetAnchorY(), 32);
    EXPECT_EQ(first1.GetAnchorX(), c.anchorX - c.firstX1);
    EXPECT_EQ(first1.GetAnchorY(), 0);
  }

  CTextRig fixed;
  fixed.Change([](CTextRendererProperty& p) {
    // With anchorcenter off the anchors given are kept instead of being computed.
    p.anchorcenter = false;
    p.entireanchorx = 7;
    p.entireanchory = 9;
  });
  ASSERT_EQ(fixed.text->Print("あい"), 2);
  fixed.text->Layout();
  EXPECT_EQ(fixed.text->GetProperty().entireanchorx, 7);
  // い is at x 24, so its anchor x is 7 - 24.
  EXPECT_EQ(fixed.text->GetLines()[0]->blocks[1]->GetAnchorX(), 7 - 24);
  EXPECT_EQ(fixed.text->GetLines()[0]->blocks[1]->GetAnchorY(), 9);
}

// Scaling the whole text doubles each block's distance from one shared pivot at the text's middle,
// not each block about its own.
TEST(TextLayout, BlockTransformsTurnAboutOneCommonPoint) {
  CTextRig rig;
  rig.Change([](CTextRendererProperty& p) {
    p.left = 10;
    p.top = 20;
    p.entirexscale = 2 * kScaleOne;
  });
  ASSERT_EQ(rig.text->Print("あい"), 2);
  // Draw lays the text out itself and records one call per glyph.
  rig.text->Draw(CMatrix2D(), 255);
  // Pivot (24, 16) from the origin (10, 20): a glyph at x doubles its
  // distance from x = 24. あ (x 0) lands at 10 - 24, い (x 24) at 10 + 24.
  ASSERT_EQ(rig.drawer->calls.size(), 2u);
  float x = 0, y = 0;
  rig.drawer->calls[0].local.TransformPoint(0, 0, x, y);
  EXPECT_FLOAT_EQ(x, -14);
  EXPECT_FLOAT_EQ(y, 28);  // text row at 8 under the ruby row
  rig.drawer->calls[1].local.TransformPoint(0, 0, x, y);
  EXPECT_FLOAT_EQ(x, 34);
  EXPECT_FLOAT_EQ(y, 28);
}

// Vertical text is laid out as horizontal lines, each turned by 90 degrees.
TEST(TextLayout, VerticalLinesAreTurned) {
  for (bool vertical : {false, true}) {
    CTextRig rig;
    rig.Change([&](CTextRendererProperty& p) { p.vertical = vertical; });
    ASSERT_EQ(rig.text->Print("あ\nい"), 2);
    rig.text->Layout();
    for (const auto& line : rig.text->GetLines()) EXPECT_EQ(line->GetRotate(), vertical ? 90 : 0);
  }
}

// Draw lays out what is not laid out yet, then draws a block's ruby glyphs before its text glyphs,
// and the attached object after all text.
TEST(TextLayout, DrawingLaysOutFirstAndDrawsRubyBeforeTextAndAttachmentsLast) {
  CTextRig rig;
  ASSERT_GT(rig.text->AddBlock("あ", "い"), 0);
  auto mark = std::make_shared<CLayer>(rig.drawer, nullptr);
  mark->SetSurface(rig.glyphs->atlas);
  rig.text->Attach(mark);
  EXPECT_FALSE(rig.text->IsLaidOut());
  rig.text->Draw(CMatrix2D(), 255);
  EXPECT_TRUE(rig.text->IsLaidOut());
  const auto& block = *rig.text->GetLines()[0]->blocks[0];
  ASSERT_EQ(rig.drawer->calls.size(), 3u);
  EXPECT_EQ(rig.drawer->calls[0].layer, block.rubyChars[0]->Glyph().get());
  EXPECT_EQ(rig.drawer->calls[1].layer, block.chars[0]->Glyph().get());
  EXPECT_EQ(rig.drawer->calls[2].layer, mark.get());
}

// Attach puts the object on the last line: on the line itself when the line has no blocks, after
// its last block when there is room or hanging allows it, otherwise under its first block at the
// line height, 32.
TEST(TextLayout, AttachPlacesTheObjectAfterOrUnderTheText) {
  enum EWhere { kOnLine, kAfterLast, kUnderFirst };
  struct Case {
    const char* name;
    const char* text;
    bool hung;
    int32_t widthAfterPrint;
    EWhere where;
    int32_t x, y;
  } cases[] = {
      {"an empty page", "", true, 72, kOnLine, 0, 0},
      {"a line just broken", "あ\n", true, 72, kOnLine, 0, 0},
      {"room after the text", "あい", false, 72, kAfterLast, 24, 0},
      {"no room after the text", "あいう", false, 72, kUnderFirst, 0, 32},
      {"hanging past a full line", "あいう", true, 72, kAfterLast, 24, 0},
      {"a line past the width", "あいう", true, 48, kUnderFirst, 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTextRig rig;
    rig.Change([&](CTextRendererProperty& p) {
      p.width = 72;
      p.hung = c.hung;
    });
    ASSERT_GE(rig.text->Print(c.text), 0);
    // The width changes after printing so the last case can test a line already wider than the
    // area: 72 in 48 goes under even with hanging, while 72 in 72 with hanging still goes after.
    rig.Change([&](CTextRendererProperty& p) { p.width = c.widthAfterPrint; });
    // Something already hangs somewhere else: it is taken off first.
    auto old = std::make_shared<CDisplayObject>();
    rig.text->GetLines()[0]->Attach(old);
    auto mark = std::make_shared<CLayer>(nullptr, nullptr);
    auto cell = std::make_shared<CSurface>();
    cell->Init(10, 10, kPixelFormatArgb, 0);
    mark->SetSurface(cell);
    rig.text->Attach(mark);

    // Finds which object of the last line holds an attachment; a block found later wins over the
    // line.
    const auto& line = *rig.text->GetLines().back();
    const IDisplayObject* holder = nullptr;
    if (line.attached) holder = &line;
    for (const auto& block : line.blocks)
      if (block->attached) holder = block.get();
    const IDisplayObject* expected = c.where == kOnLine      ? static_cast<const IDisplayObject*>(&line)
                                     : c.where == kAfterLast ? line.blocks.back().get()
                                                             : line.blocks.front().get();
    EXPECT_EQ(holder, expected);
    EXPECT_EQ(mark->GetX(), c.x);
    EXPECT_EQ(mark->GetY(), c.y);
    if (rig.text->GetLines().size() > 1) {
      EXPECT_FALSE(rig.text->GetLines()[0]->attached);
    }

    // Attaching nullptr takes the mark off every line and every block.
    rig.text->Attach(nullptr);
    for (const auto& l : rig.text->GetLines()) {
      EXPECT_FALSE(l->attached);
      for (const auto& block : l->blocks) EXPECT_FALSE(block->attached);
    }
  }
}

}  // namespace
}  // namespace corvane

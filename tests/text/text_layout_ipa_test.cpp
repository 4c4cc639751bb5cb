// The layout rules once more, measured by the real glyph source: the
// installed IPA Gothic through CSystemFont and CFontRenderer. The expected
// positions are worked out by hand from the font's own advances: at size 24
// a full-width character is 22 pixels wide and a half-width one 11, at size
// 16 they are 15 and 8, at ruby size 8 they are 7 and 4. The first test
// reads those advances with FreeType directly, past our faces and fonts, so
// a wrong number in the tables shows up there and not as a layout fault.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/charset.h"
#include "base/sjis_table.h"
#include "render/software_surface.h"
#include "text/font_renderer.h"
#include "text/glyph_cache.h"
#include "text/system_font.h"
#include "text/text_renderer_test_support.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::CCodedTextRenderer;
using testing::PageTexts;
using testing::PageXs;
using Page = std::vector<std::vector<std::string>>;
using Xs = std::vector<std::vector<int32_t>>;

const char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Full-width and half-width advances by size, as the tables below use them.
struct CAdvances {
  int32_t full, half;
};
const std::map<int, CAdvances> kAdvances = {{8, {7, 4}}, {16, {15, 8}}, {24, {22, 11}}};

bool IsHalfWidth(uint32_t unicode) { return unicode < 0x80 || (unicode >= 0xFF61 && unicode <= 0xFF9F); }

// IPA Gothic opened straight through FreeType, sized by the cell-height
// rule: the em is size x unitsPerEm / (winAscent + winDescent) pixels.
class CDirectFace {
 public:
  CDirectFace() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    if (library && FT_New_Face(library, kIpaGothic, 0, &face) != 0) face = nullptr;
  }
  ~CDirectFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  CDirectFace(const CDirectFace&) = delete;
  CDirectFace& operator=(const CDirectFace&) = delete;

  bool IsOpen() const { return face != nullptr; }

  // The advance in whole pixels, -1 when the face cannot say. The glyphs
  // used here have all their ink inside the advance, so it is their cell's
  // width too.
  int32_t Advance(uint32_t unicode, int size) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2) return -1;
    const double cell = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
    const double emPixels = size * static_cast<double>(face->units_per_EM) / cell;
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64)), 72, 72) != 0) return -1;
    if (FT_Load_Char(face, unicode, FT_LOAD_DEFAULT) != 0) return -1;
    return static_cast<int32_t>(face->glyph->advance.x >> 6);
  }

 private:
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// The real glyph source with a cache of its own, and a renderer whose
// characters remember their codes.
struct CIpaRig {
  explicit CIpaRig(int charset) { text->SetCharset(charset); }

  CGlyphCache cache;
  std::shared_ptr<CFontRenderer> glyphs = std::make_shared<CFontRenderer>(
      std::vector<std::shared_ptr<CFont>>{std::make_shared<CSystemFont>()}, std::make_shared<CSurfaceFactory>(),
      &cache);
  std::shared_ptr<CLayerFactory> layers = std::make_shared<CLayerFactory>(std::make_shared<CNullRenderer>(), nullptr);
  std::unique_ptr<CCodedTextRenderer> text = std::make_unique<CCodedTextRenderer>(glyphs, layers);
};

struct CIpaCase {
  const char* name;
  int charset;
  // UTF-8 here; Shift_JIS bytes for charset 0.
  std::string text;
  int32_t width;
  uint8_t size = 24;
  bool hung = true;
  int32_t align = kAlignLeft;
  bool indent = false;  // 「 opens an indentation that 」 closes
  // The Windows name reaches the same installed font.
  std::string face = "IPAGothic";
  Page lines;
  Xs xs;
};

const std::vector<CIpaCase>& IpaCases() {
  static const std::vector<CIpaCase> cases = {
      {.name = "a word that passes the margin by one pixel wraps whole",
       .charset = kCharsetUtf8,
       .text = "Hello, world!",
       .width = 131,
       .lines = {{"Hello", ",", " "}, {"world", "!"}},
       .xs = {{0, 55, 66}, {0, 55}}},
      {.name = "at 16 a line filled exactly keeps its word and the mark hangs",
       .charset = kCharsetUtf8,
       .text = "Hello, world!",
       .width = 96,
       .size = 16,
       .lines = {{"Hello", ",", " ", "world", "!"}, {}},
       .xs = {{0, 40, 48, 56, 96}, {}}},
      {.name = "a full stop hangs past the margin",
       .charset = kCharsetShiftJis,
       .text = "あいう。",
       .width = 66,
       .face = kDefaultFaceSjis,
       .lines = {{"あ", "い", "う", "。"}, {}},
       .xs = {{0, 22, 44, 66}, {}}},
      {.name = "a closing bracket after a hung stop pulls back the character before",
       .charset = kCharsetShiftJis,
       .text = "あいう。」",
       .width = 66,
       .lines = {{"あ", "い"}, {"う", "。", "」"}},
       .xs = {{0, 22}, {0, 22, 44}}},
      {.name = "without hanging the stop pulls the last block down",
       .charset = kCharsetUtf8,
       .text = "あいう。",
       .width = 66,
       .hung = false,
       .lines = {{"あ", "い"}, {"う", "。"}},
       .xs = {{0, 22}, {0, 22}}},
      {.name = "half-width katakana are one-byte characters of half the width",
       .charset = kCharsetShiftJis,
       .text = "ｱｲｳｴ。",
       .width = 44,
       .lines = {{"ｱ", "ｲ", "ｳ", "ｴ", "。"}, {}},
       .xs = {{0, 11, 22, 33, 44}, {}}},
      {.name = "an opening bracket at the end goes down with the wrapping block",
       .charset = kCharsetShiftJis,
       .text = "あい「う",
       .width = 66,
       .lines = {{"あ", "い"}, {"「", "う"}},
       .xs = {{0, 22}, {0, 22}}},
      {.name = "text after an opening bracket wraps to where the bracket ended",
       .charset = kCharsetUtf8,
       .text = "「あいうえお」かきく",
       .width = 88,
       .indent = true,
       .lines = {{"「", "あ", "い", "う"}, {"<22>", "え", "お", "」"}, {"か", "き", "く"}},
       .xs = {{0, 22, 44, 66}, {0, 22, 44, 66}, {0, 22, 44}}},
      {.name = "equalize shares out a fractional gap",
       .charset = kCharsetUtf8,
       .text = "あaい",
       .width = 100,
       .align = kAlignEqualize,
       .lines = {{"あ", "a", "い"}},
       .xs = {{0, 44, 78}}},
      {.name = "equalize at 16",
       .charset = kCharsetUtf8,
       .text = "あaい",
       .width = 100,
       .size = 16,
       .align = kAlignEqualize,
       .lines = {{"あ", "a", "い"}},
       .xs = {{0, 46, 85}}},
      {.name = "the ideographic space takes a full width",
       .charset = kCharsetShiftJis,
       .text = "あ　い",
       .width = 101,
       .align = kAlignCenter,
       .lines = {{"あ", "　", "い"}},
       .xs = {{17, 39, 61}}},
  };
  return cases;
}

struct CRubyCase {
  const char* text;
  const char* ruby;
  uint8_t size;
  uint8_t rubySize;
  int32_t width;
  std::vector<int32_t> textXs, rubyXs;
};

// Ruby groups in UTF-8. The narrower row is spread with equal gaps before,
// between and after its characters.
const CRubyCase kRubyCases[] = {
    // Ruby 21 over text 44: gaps of 23/4.
    {"漢字", "かんじ", 24, 8, 44, {0, 22}, {5, 18, 31}},
    // Ruby 28 over text 22: gaps of 3.
    {"字", "じじじじ", 24, 8, 28, {3}, {0, 7, 14, 21}},
    // Half-width ruby 12 over 22: gaps of 10/4.
    {"漢", "abc", 24, 8, 22, {0}, {2, 9, 15}},
    // Ruby 21 over text 30: gaps of 9/4.
    {"漢字", "かんじ", 16, 8, 30, {0, 15}, {2, 11, 20}},
};

std::vector<uint32_t> Utf16Units(std::string_view utf8) {
  std::vector<uint32_t> units;
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    const size_t length = CharLength(p, end, kCharsetUtf8);
    units.push_back(FirstUtf16Unit(std::string_view(p, length)));
    p += length;
  }
  return units;
}

TEST(IpaLayout, TheTablesUseTheFontsOwnAdvances) {
  CDirectFace face;
  ASSERT_TRUE(face.IsOpen()) << kIpaGothic;
  std::string all;
  for (const CIpaCase& c : IpaCases()) all += c.text;
  for (const CRubyCase& c : kRubyCases) all += std::string(c.text) + c.ruby;
  for (uint32_t unicode : Utf16Units(all)) {
    for (const auto& [size, advances] : kAdvances) {
      SCOPED_TRACE(::testing::Message() << "U+" << std::hex << unicode << std::dec << " at " << size);
      EXPECT_EQ(face.Advance(unicode, size), IsHalfWidth(unicode) ? advances.half : advances.full);
    }
  }
}

TEST(IpaLayout, BreaksAlignsAndIndentsLinesWithTheRealFont) {
  for (const CIpaCase& c : IpaCases()) {
    SCOPED_TRACE(c.name);
    CIpaRig rig(c.charset);
    CTextRendererProperty p = rig.text->GetProperty();
    p.face = c.face;
    p.rubyface = c.face;
    p.size = c.size;
    p.width = c.width;
    p.hung = c.hung;
    p.Align = c.align;
    rig.text->SetProperty(p);
    if (c.indent) rig.text->SetIndentPairs({{Bytes("「", c.charset), Bytes("」", c.charset)}}, false);

    ASSERT_GE(rig.text->Print(Bytes(c.text, c.charset)), 0);
    rig.text->Layout();
    ASSERT_NE(rig.glyphs->GetCurrentFont(), nullptr);
    EXPECT_EQ(dynamic_cast<const CSystemFont&>(*rig.glyphs->GetCurrentFont()).GetFamily(), "IPAGothic");

    Page expected = c.lines;
    for (auto& line : expected)
      for (auto& block : line) block = Bytes(block, c.charset);
    EXPECT_EQ(PageTexts(*rig.text), expected);
    EXPECT_EQ(PageXs(*rig.text), c.xs);
  }
}

TEST(IpaLayout, RubyGroupsSpreadTheNarrowerRowAndTheNextBlockIsTextSizedAgain) {
  for (const CRubyCase& c : kRubyCases) {
    SCOPED_TRACE(std::string(c.text) + "/" + c.ruby + " at " + std::to_string(c.size));
    CIpaRig rig(kCharsetUtf8);
    CTextRendererProperty p = rig.text->GetProperty();
    p.face = "IPAGothic";
    p.rubyface = "IPAGothic";
    p.size = c.size;
    p.rubysize = c.rubySize;
    rig.text->SetProperty(p);
    ASSERT_GT(rig.text->AddBlock(c.text, c.ruby), 0);
    // The text font again after the ruby font.
    ASSERT_GT(rig.text->Print("あ"), 0);
    rig.text->Layout();

    const auto& blocks = rig.text->GetLines()[0]->blocks;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->width, c.width);
    std::vector<int32_t> textXs, rubyXs;
    for (const auto& ch : blocks[0]->chars) textXs.push_back(ch->x);
    for (const auto& ch : blocks[0]->rubyChars) rubyXs.push_back(ch->x);
    EXPECT_EQ(textXs, c.textXs);
    EXPECT_EQ(rubyXs, c.rubyXs);
    EXPECT_EQ(blocks[1]->GetX(), c.width);
    EXPECT_EQ(blocks[1]->width, kAdvances.at(c.size).full);
  }
}

}  // namespace
}  // namespace corvane

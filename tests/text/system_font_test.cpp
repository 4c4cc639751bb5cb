// Fonts through FreeType: installed faces by (Windows) name, sizes by cell
// height, synthetic styles, and the game's own font files: sized by
// FreeType's cell request, winning over installed fonts of the same name,
// drawing .notdef for what they lack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/game_folder_fixture.h"
#include "render/software_surface.h"
#include "text/font_renderer.h"
#include "text/free_type_face.h"
#include "text/free_type_font.h"
#include "text/system_font.h"

namespace corvane {
namespace {

const char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Face names as games write them, in Shift_JIS.
const std::string kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
const std::string kMsMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                  // ＭＳ 明朝

// The font's own numbers, read here from its tables without FreeType.
struct CFontTables {
  int unitsPerEm = 0, winAscent = 0, winDescent = 0;
};

CFontTables ReadTables(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return (static_cast<uint8_t>(data[at]) << 8) | static_cast<uint8_t>(data[at + 1]); };
  auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | static_cast<uint32_t>(u16(at + 2)); };
  CFontTables t;
  const int tables = u16(4);
  for (int i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * static_cast<size_t>(i);
    const std::string tag = data.substr(record, 4);
    const size_t offset = u32(record + 8);
    if (tag == "head") t.unitsPerEm = u16(offset + 18);
    if (tag == "OS/2") {
      t.winAscent = u16(offset + 74);
      t.winDescent = u16(offset + 76);
    }
  }
  return t;
}

int64_t InkOf(const CGlyphBitmap& g) {
  int64_t sum = 0;
  for (int32_t r = 0; r < g.rows; ++r)
    for (int32_t c = 0; c < g.width; ++c) sum += g.bits[static_cast<size_t>(r) * g.pitch + c];
  return sum;
}

TEST(SystemFont, WindowsFaceNamesFindTheInstalledJapaneseFonts) {
  struct {
    std::string face;
    std::string family;
  } cases[] = {
      {kMsGothic, "IPAGothic"},
      {kMsMincho, "IPAMincho"},
      {"MS PGothic", "IPAPGothic"},
      {"IPAGothic", "IPAGothic"},
  };
  for (const auto& c : cases) {
    CSystemFont font;
    font.SetCharset(0);
    ASSERT_FALSE(font.Open(c.face, kShiftJisFontCharset, 24, false, false)) << c.family;
    EXPECT_EQ(font.GetFamily(), c.family);
  }
  // Like the Windows font mapper, an unknown name still gives a font.
  CSystemFont unknown;
  EXPECT_FALSE(unknown.Open("No Such Face 123", kShiftJisFontCharset, 24, false, false));
}

TEST(SystemFont, SizeIsTheCellHeight) {
  const CFontTables t = ReadTables(kIpaGothic);
  ASSERT_GT(t.unitsPerEm, 0);
  const int cell = t.winAscent + t.winDescent;
  for (int size : {12, 24, 31}) {
    auto face = CFreeTypeFace::FromSystemFile(kIpaGothic, 0, EFaceSizing::kWindowsCell);
    ASSERT_NE(face, nullptr);
    CFaceSizeMetrics m;
    ASSERT_FALSE(face->SelectSize(size, m));
    EXPECT_EQ(m.ascent, static_cast<int>(std::lround(static_cast<double>(t.winAscent) * size / cell))) << size;
    CSystemFont font;
    font.SetCharset(0);
    ASSERT_FALSE(font.Open(kMsGothic, kShiftJisFontCharset, static_cast<uint8_t>(size), false, false));
    CGlyphBitmap g;
    ASSERT_FALSE(font.Rasterize(0x82A0, g));  // あ
    EXPECT_EQ(g.height, size);
    // A full-width character advances one em, size x em / cell pixels.
    const double em = static_cast<double>(size) * t.unitsPerEm / cell;
    EXPECT_NEAR(g.advance, em, 1.0) << size;
    EXPECT_LE(g.y + g.rows, size + 1) << "the glyph stays in the cell";
    EXPECT_GT(InkOf(g), 0);
    // The lines lie inside the cell, the underline below the strikeout.
    EXPECT_GT(font.GetUnderlinePosition(), font.GetStrikeoutPosition());
    EXPECT_LT(font.GetUnderlinePosition(), size);
    EXPECT_GE(font.GetUnderlineSize(), 1);
  }
}

TEST(SystemFont, CodesOfEachCharset) {
  CSystemFont sjis;
  sjis.SetCharset(0);
  ASSERT_FALSE(sjis.Open(kMsGothic, kShiftJisFontCharset, 24, false, false));
  CSystemFont utf8;
  utf8.SetCharset(2);
  ASSERT_FALSE(utf8.Open("\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
                         kShiftJisFontCharset, 24, false, false));
  EXPECT_EQ(utf8.GetFamily(), "IPAGothic");
  CGlyphBitmap a, b;
  // あ as a Shift_JIS code and as UTF-16; half-width katakana ｱ likewise.
  ASSERT_FALSE(sjis.Rasterize(0x82A0, a));
  ASSERT_FALSE(utf8.Rasterize(0x3042, b));
  EXPECT_EQ(InkOf(a), InkOf(b));
  ASSERT_FALSE(sjis.Rasterize(0xB1, a));
  ASSERT_FALSE(utf8.Rasterize(0xFF71, b));
  EXPECT_EQ(InkOf(a), InkOf(b));
  EXPECT_LT(a.advance, 20) << "half-width";
  // The spaces have no ink but their widths.
  ASSERT_FALSE(sjis.Rasterize(0x20, a));
  EXPECT_EQ(InkOf(a), 0);
  EXPECT_GT(a.advance, 0);
  ASSERT_FALSE(sjis.Rasterize(0x8140, b));
  EXPECT_EQ(b.advance, 2 * a.advance);
  // An invalid Shift_JIS code has no character.
  EXPECT_TRUE(sjis.Rasterize(0x8100, a));
}

TEST(SystemFont, SyntheticBoldAndItalicWhereTheFaceHasNone) {
  CSystemFont plain, bold, italic;
  for (CSystemFont* f : {&plain, &bold, &italic}) f->SetCharset(0);
  ASSERT_FALSE(plain.Open(kMsGothic, kShiftJisFontCharset, 32, false, false));
  ASSERT_FALSE(bold.Open(kMsGothic, kShiftJisFontCharset, 32, true, false));
  ASSERT_FALSE(italic.Open(kMsGothic, kShiftJisFontCharset, 32, false, true));
  CGlyphBitmap p, b, i;
  ASSERT_FALSE(plain.Rasterize('l', p));
  const int64_t plainInk = InkOf(p);
  const int32_t plainWidth = p.width;
  ASSERT_FALSE(bold.Rasterize('l', b));
  EXPECT_GT(InkOf(b), plainInk * 11 / 10) << "emboldened";
  ASSERT_FALSE(italic.Rasterize('l', i));
  EXPECT_GT(i.width, plainWidth) << "slanted";
}

class GameFontTest : public testing::GameFolderTest {};

TEST_F(GameFontTest, AFontFileInTheGameWinsOverTheInstalledFont) {
  // DejaVu Sans under the name of an installed Japanese face, one that no
  // other test names: the game's faces and glyph cells are kept by face
  // name for the whole run.
  std::filesystem::copy_file(kDejaVu, folder / "IPAPMincho");
  folder.Write("broken.ttf", "not a font at all");
  std::filesystem::create_directory(folder / "folder.ttf");
  auto files = std::make_shared<CFileFactory>();
  auto freeType = std::make_shared<CFreeTypeFont>(files);
  auto system = std::make_shared<CSystemFont>();
  CFontRenderer fonts({freeType, system}, std::make_shared<CSurfaceFactory>());
  fonts.SetCharset(0);
  ASSERT_FALSE(fonts.SetFont("IPAPMincho", kShiftJisFontCharset, 24, false, false, false, false));
  EXPECT_NE(dynamic_cast<CFreeTypeFont*>(fonts.GetCurrentFont().get()), nullptr);
  // DejaVu has no kana: the game's font, not the installed one, answers,
  // with the same .notdef box for あ and い.
  CGlyphBitmap g;
  ASSERT_FALSE(fonts.GetCurrentFont()->Rasterize(0x82A0, g));
  const int64_t a = InkOf(g);
  ASSERT_FALSE(fonts.GetCurrentFont()->Rasterize(0x82A2, g));
  EXPECT_EQ(InkOf(g), a);
  EXPECT_GT(a, 0);
  EXPECT_FALSE(fonts.GetCurrentFont()->Rasterize('A', g));

  // Outside the game folder nothing is opened, real fonts included: face
  // names can come from saved games.
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::copy_file(kDejaVu, folder / "inside.ttf");
  for (const std::string& name : {std::string("broken.ttf"), std::string("folder.ttf"), std::string("missing.ttf"),
                                   std::string(kDejaVu), std::string("sub/../inside.ttf")}) {
    CFreeTypeFont direct(files);
    EXPECT_TRUE(direct.Open(name, kShiftJisFontCharset, 24, false, false)) << name;
    ASSERT_FALSE(fonts.SetFont(name, kShiftJisFontCharset, 24, false, false, false, false)) << name;
    EXPECT_NE(dynamic_cast<CSystemFont*>(fonts.GetCurrentFont().get()), nullptr) << name;
  }
  CFreeTypeFont inside(files);
  EXPECT_FALSE(inside.Open("inside.ttf", kShiftJisFontCharset, 24, false, false));
}

// IPA Gothic as a game's font file. The numbers are FreeType 2.12's own, from
// a C program against libfreetype: FT_Request_Size with
// FT_SIZE_REQUEST_TYPE_CELL and height size x 64, the ascent as ascender x
// y_ppem / units_per_EM, then FT_Load_Char with FT_LOAD_RENDER for the
// advance, bitmap_left, bitmap_top and the bitmap's size. IPA Gothic's
// ascender plus descender (1802 + 246) is its em of 2048, so a cell of n
// pixels is n pixels per em; its Windows ascent plus descent (1802 + 401)
// would make it smaller.
TEST_F(GameFontTest, AFontFileIsSizedByTheCellRequest) {
  std::filesystem::copy_file(kIpaGothic, folder / "ipag.ttf");
  auto files = std::make_shared<CFileFactory>();
  struct {
    const char* name;
    uint8_t size;
    int charset;
    int code;
    // "x, y (where the bitmap's top-left goes inside the cell)"; y is the
    // ascent less bitmap_top.
    int32_t advance, x, y, width, rows;
  } cases[] = {
      {"あ at 20 (ascent 17)", 20, 0, 0x82A0, 20, 2, 1, 16, 17},
      {"あ at 32 (ascent 28)", 32, 0, 0x82A0, 32, 3, 2, 26, 28},
      {"A at 16 (ascent 14)", 16, 0, 0x41, 8, 0, 2, 8, 11},
      // Thai ko kai is not in IPA Gothic: FreeType renders glyph 0, the
      // .notdef box, with its advance.
      {"a missing character at 20", 20, 2, 0x0E01, 20, 2, 0, 16, 19},
      {"a missing character at 32", 32, 2, 0x0E01, 32, 3, 0, 26, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFreeTypeFont font(files);
    font.SetCharset(c.charset);
    ASSERT_FALSE(font.Open("ipag.ttf", kShiftJisFontCharset, c.size, false, false));
    CGlyphBitmap g;
    ASSERT_FALSE(font.Rasterize(c.code, g));
    EXPECT_EQ(g.advance, c.advance);
    // "height = size"
    EXPECT_EQ(g.height, c.size);
    EXPECT_EQ(g.x, c.x);
    EXPECT_EQ(g.y, c.y);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.rows, c.rows);
    EXPECT_GT(InkOf(g), 0);
  }
}

}  // namespace
}  // namespace corvane

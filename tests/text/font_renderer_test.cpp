// The glyph source with fonts that draw known boxes: font choice, the cell
// cache and its keys, cells in the atlas, spaces.
#include "text/font_renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "render/software_surface.h"
#include "text/glyph_atlas.h"

namespace corvane {
namespace {

// Opens faces it was told about; every character is a solid box of
// advance size/2 (ASCII) or size, height size; spaces have no ink and
// 'X' is missing.
class CBoxFont : public CFont {
 public:
  struct CLog {
    std::vector<std::string> opened;
    int rasterized = 0;
    std::map<std::string, bool> faces;  // face -> opens
  };
  explicit CBoxFont(std::shared_ptr<CLog> log) : log(std::move(log)) {}
  std::shared_ptr<CFont> CreateClosed() const override { return std::make_shared<CBoxFont>(log); }
  bool Open(const std::string& face, int, uint8_t newSize, bool, bool) override {
    if (!log->faces.count(face) || !log->faces[face]) return true;
    log->opened.push_back(face);
    size = newSize;
    underlinePosition = newSize - 2;
    underlineSize = 1;
    return false;
  }
  bool Rasterize(int code, CGlyphBitmap& out) override {
    ++log->rasterized;
    if (code == 'X') return true;
    out = CGlyphBitmap{};
    out.advance = code < 0x80 ? size / 2 : size;
    out.height = size;
    if (code == 0x20 || code == 0x3000 || (code == 0x8140 && charset == 0)) return false;  // no ink
    out.width = out.advance;
    out.rows = size;
    box.assign(static_cast<size_t>(out.width * out.rows), 255);
    out.bits = box.data();
    out.pitch = out.width;
    return false;
  }

 private:
  std::shared_ptr<CLog> log;
  std::vector<uint8_t> box;
};

class FontRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first->faces = {{"file", true}};
    second->faces = {{"file", true}, {"system", true}};
  }
  CFontRenderer Make() {
    return CFontRenderer({std::make_shared<CBoxFont>(first), std::make_shared<CBoxFont>(second)}, surfaces, &cache);
  }

  std::shared_ptr<CBoxFont::CLog> first = std::make_shared<CBoxFont::CLog>();
  std::shared_ptr<CBoxFont::CLog> second = std::make_shared<CBoxFont::CLog>();
  std::shared_ptr<ISurfaceFactory> surfaces = std::make_shared<CSurfaceFactory>();
  CGlyphCache cache;
};

TEST_F(FontRendererTest, TheFirstFontThatOpensTheFaceWins) {
  CFontRenderer fonts = Make();
  EXPECT_TRUE(fonts.GetGlyph('A', 0xFFFFFF, 0, 0).IsEmpty()) << "no font before SetFont";
  EXPECT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 24, false, false, false, false));
  EXPECT_EQ(first->opened, std::vector<std::string>{"file"});
  EXPECT_TRUE(second->opened.empty());
  EXPECT_FALSE(fonts.SetFont("system", kShiftJisFontCharset, 24, true, false, true, false));
  EXPECT_EQ(second->opened, std::vector<std::string>{"system"});
  EXPECT_TRUE(fonts.IsBold());
  EXPECT_TRUE(fonts.IsUnderline());

  // A face nobody opens fails and keeps the previous font; the stored face
  // and size are the requested ones.
  auto before = fonts.GetCurrentFont();
  EXPECT_TRUE(fonts.SetFont("nowhere", kShiftJisFontCharset, 16, false, false, false, false));
  EXPECT_EQ(fonts.GetCurrentFont(), before);
  EXPECT_EQ(fonts.GetFace(), "nowhere");
  EXPECT_EQ(fonts.GetSize(), 16);

  // Going back to a face opened before does not open it again.
  EXPECT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 24, false, false, false, false));
  EXPECT_EQ(first->opened.size(), 1u);
}

TEST_F(FontRendererTest, EachGlyphIsDrawnOncePerKey) {
  CFontRenderer fonts = Make();
  ASSERT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 20, false, false, false, false));
  const CClippedSurface red = fonts.GetGlyph(0x82A0, 0xFF0000, 0, 0);
  ASSERT_FALSE(red.IsEmpty());
  EXPECT_EQ(red.rect.GetWidth(), 20);
  EXPECT_EQ(red.rect.GetHeight(), 20);
  const CClippedSurface again = fonts.GetGlyph(0x82A0, 0xFF0000, 0, 0);
  EXPECT_EQ(again.surface, red.surface);
  EXPECT_EQ(again.rect, red.rect);
  EXPECT_EQ(first->rasterized, 1);

  // Another colour is another cell; size 23 shares the page of size 20 (one
  // size class) but not the cell; size 24 is the next class.
  const CClippedSurface blue = fonts.GetGlyph(0x82A0, 0x0000FF, 0, 0);
  EXPECT_NE(blue.rect, red.rect);
  ASSERT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 23, false, false, false, false));
  const CClippedSurface size23 = fonts.GetGlyph(0x82A0, 0xFF0000, 0, 0);
  EXPECT_EQ(size23.surface, red.surface);
  EXPECT_NE(size23.rect, red.rect);
  ASSERT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 24, false, false, false, false));
  EXPECT_NE(fonts.GetGlyph(0x82A0, 0xFF0000, 0, 0).surface, red.surface);

  // Style bits are part of the key: shadow makes a cell one pixel larger.
  fonts.SetShadow(true);
  const CClippedSurface shadowed = fonts.GetGlyph(0x82A0, 0xFF0000, 0, 0);
  EXPECT_EQ(shadowed.rect.GetWidth(), 25);
  EXPECT_EQ(shadowed.rect.GetHeight(), 25);
  fonts.SetOutline(true);
  EXPECT_EQ(fonts.GetGlyph(0x82A0, 0xFF0000, 0, 0).rect.GetWidth(), 27);
  EXPECT_EQ(cache.Size(), 6u);
}

TEST_F(FontRendererTest, MissingCharactersAreNotCachedAndCodeZeroHasNoGlyph) {
  CFontRenderer fonts = Make();
  ASSERT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 20, false, false, false, false));
  EXPECT_TRUE(fonts.GetGlyph('X', 0xFFFFFF, 0, 0).IsEmpty());
  EXPECT_TRUE(fonts.GetGlyph('X', 0xFFFFFF, 0, 0).IsEmpty());
  EXPECT_EQ(first->rasterized, 2) << "a missing character is tried again";
  EXPECT_TRUE(fonts.GetGlyph(0, 0xFFFFFF, 0, 0).IsEmpty());
  EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(FontRendererTest, SpacesAreTransparentUnlessUnderlined) {
  CFontRenderer fonts = Make();
  auto alphaSum = [](const CClippedSurface& cell) {
    int64_t sum = 0;
    cell.surface->Lock();
    for (int32_t y = cell.rect.GetY(); y <= cell.rect.GetBottom(); ++y)
      for (int32_t x = cell.rect.GetX(); x <= cell.rect.GetRight(); ++x) sum += cell.surface->GetLine(y)[x * 4 + 3];
    cell.surface->Unlock();
    return sum;
  };
  ASSERT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 20, false, false, false, false));
  fonts.SetCharset(0);
  for (int code : {0x20, 0x3000, 0x8140}) {
    const CClippedSurface space = fonts.GetGlyph(code, 0xFFFFFF, 0, 0);
    ASSERT_FALSE(space.IsEmpty()) << code;
    EXPECT_EQ(alphaSum(space), 0) << code;
  }
  EXPECT_GT(alphaSum(fonts.GetGlyph('A', 0xFFFFFF, 0, 0)), 0);
  // 0x8140 is a space only in Shift_JIS text.
  fonts.SetCharset(2);
  ASSERT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 20, false, false, false, false));
  EXPECT_GT(alphaSum(fonts.GetGlyph(0x8140, 0xFFFFFF, 0, 0)), 0);
  // Underlined, a space shows its line: one row (the font's row 18).
  ASSERT_FALSE(fonts.SetFont("file", kShiftJisFontCharset, 20, false, false, true, false));
  const CClippedSurface underlined = fonts.GetGlyph(0x20, 0xFFFFFF, 0, 0);
  EXPECT_EQ(alphaSum(underlined), 255 * underlined.rect.GetWidth());
}

TEST(GlyphAtlas, CellsFillRowsThenPages) {
  auto surfaces = std::make_shared<CSurfaceFactory>();
  CGlyphAtlas atlas(surfaces, 32, 16);
  auto firstPage = atlas.CurrentPage();
  ASSERT_NE(firstPage, nullptr);
  struct {
    int32_t w, h;
    int32_t x, y;
    bool samePage;
  } steps[] = {
      {10, 5, 0, 0, true},   // row 0
      {10, 7, 11, 0, true},  // one pixel apart
      {11, 4, 0, 8, true},   // 11 + 11 + 11 > 32: new row below the tallest (7) + 1
      {20, 8, 12, 8, true},  // ends exactly at the right edge
      {5, 9, 0, 0, false},   // row at 17 + 9 > 16: a new page
  };
  for (const auto& s : steps) {
    const CClippedSurface cell = atlas.Allocate(s.w, s.h);
    ASSERT_FALSE(cell.IsEmpty());
    EXPECT_EQ(cell.rect, CRect(s.x, s.y, s.w, s.h, true)) << s.w << "x" << s.h;
    EXPECT_EQ(cell.surface == firstPage, s.samePage) << s.w << "x" << s.h;
  }
  // A cell larger than a page gets a surface of its own and leaves the
  // page's cursor alone.
  const int32_t cursor = atlas.GetCursorX();
  const CClippedSurface big = atlas.Allocate(40, 10);
  ASSERT_FALSE(big.IsEmpty());
  EXPECT_EQ(big.surface->GetWidth(), 40);
  EXPECT_EQ(big.rect, CRect(0, 0, 40, 10, true));
  EXPECT_EQ(atlas.GetCursorX(), cursor);
  EXPECT_TRUE(atlas.Allocate(0, 5).IsEmpty());
}

}  // namespace
}  // namespace corvane

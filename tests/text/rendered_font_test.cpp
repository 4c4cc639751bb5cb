// Pre-rendered fonts as a glyph source: the face_size.rft name, the
// information entry's lines and colour flag, glyph images in either
// format, spaces without images, and the place of these fonts between the
// game's font files and the installed fonts.
#include "text/rendered_font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>

#include "base/game_folder_fixture.h"
#include "graphics/standard_loaders.h"
#include "render/software_surface.h"
#include "text/font_renderer.h"
#include "text/standard_fonts.h"
#include "text/system_font.h"

namespace corvane {
namespace {

class RenderedFontTest : public testing::GameFolderTest {
 protected:
  void SetUp() override {
    testing::GameFolderTest::SetUp();
    RegisterStandardLoaders(*loaders);
  }
  void Make(const std::string& json) {
    folder.Write("desc.json", json);
    const std::string command =
        std::string(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3") +
        " '" CORVANE_SOURCE_DIR "/scripts/make-rft.py' '" + (folder / "desc.json") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << json;
  }
  std::shared_ptr<CRenderedFont> Font() {
    auto font = std::make_shared<CRenderedFont>(loaders, files);
    font->SetCharset(0);
    return font;
  }

  std::shared_ptr<CFileFactory> files = std::make_shared<CFileFactory>();
  std::shared_ptr<CGraphicLoaders> loaders = std::make_shared<CGraphicLoaders>(files);
};

// A 2 x 3 'A' whose coverage grows row by row, and a full-width space image.
const char kFonts[] = R"([
  {"path": "Pix_16.rft", "magic": "rft3",
   "info": "[FONT]\nUNDERSCORE_SIZE=2\nUNDERSCORE_POSITION=13\nSTRIKEOUT_SIZE=1\nSTRIKEOUT_POSITION=7\n",
   "glyphs": {"0x41": {"grey": [2, 3, "101020203030"]},
              "0x82A0": {"rgba": [1, 1, "ff000080"]}}},
  {"path": "Pix_20.rft", "magic": "rft2",
   "glyphs": {"0x41": {"grey": [2, 2, "00ff00ff"]}, "0x42": {"rgba": [1, 1, "00ff00ff"]}}},
  {"path": "Bad_16.rft", "magic": "rfx1", "glyphs": {"0x41": {"grey": [1, 1, "ff"]}}}
])";

TEST_F(RenderedFontTest, OpensFaceUnderscoreSizeAndReadsTheInformationEntry) {
  Make(kFonts);
  auto font = Font();
  ASSERT_FALSE(font->Open("Pix", kShiftJisFontCharset, 16, false, false));
  EXPECT_EQ(font->GetFileName(), "Pix_16.rft");
  EXPECT_EQ(font->GetUnderlineSize(), 2);
  EXPECT_EQ(font->GetUnderlinePosition(), 13);
  EXPECT_EQ(font->GetStrikeoutSize(), 1);
  EXPECT_EQ(font->GetStrikeoutPosition(), 7);
  EXPECT_FALSE(font->IsColour());

  CGlyphBitmap g;
  ASSERT_FALSE(font->Rasterize('A', g));
  EXPECT_EQ(g.advance, 2);
  EXPECT_EQ(g.height, 3);
  EXPECT_EQ(g.bytesPerPixel, 1);
  EXPECT_EQ(g.bits[0], 0x10);
  EXPECT_EQ(g.bits[2 * g.pitch + 1], 0x30);
  // A colour image keeps its colours even in a font without COLOR_32.
  ASSERT_FALSE(font->Rasterize(0x82A0, g));
  EXPECT_EQ(g.bytesPerPixel, 4);
  EXPECT_EQ(g.bits[2], 0xFF);  // red, in B, G, R, A order
  EXPECT_EQ(g.bits[3], 0x80);

  // Spaces have no images and still their widths; other characters without
  // a record are missing.
  ASSERT_FALSE(font->Rasterize(0x20, g));
  EXPECT_EQ(g.advance, 8);
  EXPECT_EQ(g.bits, nullptr);
  ASSERT_FALSE(font->Rasterize(0x8140, g));
  EXPECT_EQ(g.advance, 16);
  EXPECT_TRUE(font->Rasterize('Z', g));
  EXPECT_TRUE(font->Rasterize(0x10000, g));
}

TEST_F(RenderedFontTest, FilesWithoutInformationOpenByTheirA) {
  Make(kFonts);
  auto colour = Font();
  ASSERT_FALSE(colour->Open("Pix", kShiftJisFontCharset, 20, false, false));
  EXPECT_TRUE(colour->IsColour()) << "rft2";
  EXPECT_EQ(colour->GetUnderlineSize(), 0);
  CGlyphBitmap g;
  // A grey image in a colour font is still one byte a pixel.
  ASSERT_FALSE(colour->Rasterize('A', g));
  EXPECT_EQ(g.bytesPerPixel, 1);
  EXPECT_EQ(g.bits[1], 0xFF);
  ASSERT_FALSE(colour->Rasterize('B', g));
  EXPECT_EQ(g.bytesPerPixel, 4);

  EXPECT_TRUE(Font()->Open("Bad", kShiftJisFontCharset, 16, false, false)) << "not a pre-rendered font";
  EXPECT_TRUE(Font()->Open("Pix", kShiftJisFontCharset, 24, false, false)) << "no Pix_24.rft";
}

TEST_F(RenderedFontTest, TheStandardOrderFindsTheRenderedFontBeforeInstalledOnes) {
  Make(kFonts);
  CFontRenderer fonts(MakeStandardFonts(files, loaders), std::make_shared<CSurfaceFactory>());
  fonts.SetCharset(0);
  ASSERT_FALSE(fonts.SetFont("Pix", kShiftJisFontCharset, 16, false, false, false, false));
  EXPECT_NE(dynamic_cast<CRenderedFont*>(fonts.GetCurrentFont().get()), nullptr);
  const CClippedSurface a = fonts.GetGlyph('A', 0xFFFFFF, 0, 0);
  EXPECT_EQ(a.rect.GetWidth(), 2);
  EXPECT_EQ(a.rect.GetHeight(), 3);
  // Only the sizes that have files are pre-rendered; the name then goes to
  // the installed fonts, which always find something.
  ASSERT_FALSE(fonts.SetFont("Pix", kShiftJisFontCharset, 24, false, false, false, false));
  EXPECT_NE(dynamic_cast<CSystemFont*>(fonts.GetCurrentFont().get()), nullptr);
}

}  // namespace
}  // namespace corvane

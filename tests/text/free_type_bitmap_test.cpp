// FreeType bitmaps of every pixel mode and row order come out as top-first
// coverage bytes or straight-alpha B, G, R, A.
#include "text/free_type_bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

FT_Bitmap Bitmap(unsigned char mode, unsigned width, unsigned rows, int pitch, std::vector<uint8_t>& memory,
                 unsigned short grays = 256) {
  FT_Bitmap b{};
  b.pixel_mode = mode;
  b.width = width;
  b.rows = rows;
  b.pitch = pitch;
  b.buffer = memory.data();
  b.num_grays = grays;
  return b;
}

TEST(FreeTypeBitmap, EveryModeAndRowOrder) {
  struct {
    std::string name;
    unsigned char mode;
    unsigned width, rows;
    int pitch;
    std::vector<uint8_t> memory;
    unsigned short grays;
    int32_t bytesPerPixel;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"grey", FT_PIXEL_MODE_GRAY, 2, 2, 4, {1, 2, 9, 9, 3, 4, 9, 9}, 256, 1, {1, 2, 3, 4}},
      // A negative pitch: the buffer starts with the bottom row.
      {"grey upward", FT_PIXEL_MODE_GRAY, 2, 2, -2, {3, 4, 1, 2}, 256, 1, {1, 2, 3, 4}},
      {"grey with 16 levels", FT_PIXEL_MODE_GRAY, 2, 1, 2, {15, 5}, 16, 1, {255, 85}},
      {"mono", FT_PIXEL_MODE_MONO, 10, 1, 2, {0xA0, 0x40}, 2, 1, {255, 0, 255, 0, 0, 0, 0, 0, 0, 255}},
      {"mono upward", FT_PIXEL_MODE_MONO, 2, 2, -1, {0x40, 0x80}, 2, 1, {255, 0, 0, 255}},
      {"two bits", FT_PIXEL_MODE_GRAY2, 4, 1, 1, {0x1B}, 4, 1, {0, 85, 170, 255}},
      {"four bits", FT_PIXEL_MODE_GRAY4, 2, 1, 1, {0xF1}, 16, 1, {255, 17}},
      // Premultiplied colour back to straight colour.
      {"colour", FT_PIXEL_MODE_BGRA, 2, 1, 8, {0x40, 0x20, 0x00, 0x80, 9, 9, 9, 0}, 256, 4,
       {0x7F, 0x3F, 0x00, 0x80, 0, 0, 0, 0}},
  };
  for (auto& c : cases) {
    FT_Bitmap bitmap = Bitmap(c.mode, c.width, c.rows, c.pitch, c.memory, c.grays);
    std::vector<uint8_t> out;
    int32_t bpp = 0;
    ASSERT_FALSE(CopyFreeTypeBitmap(bitmap, out, bpp)) << c.name;
    EXPECT_EQ(bpp, c.bytesPerPixel) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(FreeTypeBitmap, RefusesWhatItCannotRead) {
  std::vector<uint8_t> memory(16, 0);
  std::vector<uint8_t> out;
  int32_t bpp = 0;
  // Sub-pixel modes are never asked for; a pitch shorter than a row; a
  // bitmap larger than any glyph.
  FT_Bitmap lcd = Bitmap(FT_PIXEL_MODE_LCD, 3, 1, 3, memory);
  EXPECT_TRUE(CopyFreeTypeBitmap(lcd, out, bpp));
  FT_Bitmap shortPitch = Bitmap(FT_PIXEL_MODE_GRAY, 8, 2, 4, memory);
  EXPECT_TRUE(CopyFreeTypeBitmap(shortPitch, out, bpp));
  FT_Bitmap huge = Bitmap(FT_PIXEL_MODE_GRAY, kMaxGlyphSide + 1, 1, kMaxGlyphSide + 1, memory);
  EXPECT_TRUE(CopyFreeTypeBitmap(huge, out, bpp));
  // An empty bitmap (a space) is fine and has no pixels.
  FT_Bitmap empty = Bitmap(FT_PIXEL_MODE_GRAY, 0, 0, 0, memory);
  EXPECT_FALSE(CopyFreeTypeBitmap(empty, out, bpp));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace corvane

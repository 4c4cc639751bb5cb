#pragma once
// What the text layout needs of its glyph source: the code of a character,
// the current font and style, and the cell of a character in the glyph
// atlas. CFontRenderer is the real one; tests give the layout fakes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/rect.h"
#include "graphics/surface.h"

namespace corvane {

// A character's cell: a rectangle inside a (shared) atlas surface. An empty
// surface means the character has no glyph.
struct CClippedSurface {
  std::shared_ptr<ISurface> surface;
  CRect rect;

  bool IsEmpty() const { return !surface; }
};

// The font character-set number the layout passes to SetFont (Shift_JIS).
inline constexpr int kShiftJisFontCharset = 128;

class IGlyphSource {
 public:
  virtual ~IGlyphSource() = default;

  virtual int GetCharset() const = 0;
  virtual void SetCharset(int charset) = 0;
  // The 16-bit code of one character (its bytes in the current charset):
  // Shift_JIS and EUC-JP give lead << 8 | trail, UTF-8 the first UTF-16
  // unit, any other charset 0.
  virtual int CharCode(std::string_view bytes) const = 0;

  // True on failure; the previous font then stays current.
  virtual bool SetFont(const std::string& face, int fontCharset, uint8_t size, bool bold, bool italic,
                       bool underline, bool strikeout) = 0;
  virtual void SetShadow(bool on) = 0;
  virtual void SetOutline(bool on) = 0;

  virtual const std::string& GetFace() const = 0;
  virtual uint8_t GetSize() const = 0;
  virtual bool IsBold() const = 0;
  virtual bool IsItalic() const = 0;
  virtual bool IsUnderline() const = 0;
  virtual bool IsStrikeout() const = 0;

  // The cell of code in the current font and style, drawn in the colours
  // (0xRRGGBB); an empty clipped surface when there is no glyph. The cell's
  // width is the character's advance.
  virtual CClippedSurface GetGlyph(int code, int32_t color, int32_t shadowColor, int32_t outlineColor) = 0;
};

}  // namespace corvane

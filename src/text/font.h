#pragma once
// A font back-end of the glyph source: opens a face at a pixel size and
// rasterises one character at a time into a coverage (or colour) bitmap.
#include <cstdint>
#include <memory>
#include <string>

namespace corvane {

// One rasterised character. bits stays valid until the next call on the
// font that made it; it may be null for a character without ink (a space).
struct CGlyphBitmap {
  const uint8_t* bits = nullptr;
  int32_t advance = 0;  // cell width
  int32_t height = 0;   // cell height
  int32_t x = 0;        // where the bitmap's top-left goes inside the cell
  int32_t y = 0;
  int32_t width = 0;    // bitmap size
  int32_t rows = 0;
  int32_t bytesPerPixel = 1;  // 1: coverage 0-255; 4: B, G, R, A
  int32_t pitch = 0;          // bytes from one bitmap row to the next

  // Every back-end ends with this: the bitmap starts inside the cell and the
  // cell holds all of it.
  void ClampToCell();
};

class CFont {
 public:
  virtual ~CFont() = default;

  // A new, closed font of the same back-end (the glyph source keeps one
  // opened font per face and size it has used).
  virtual std::shared_ptr<CFont> CreateClosed() const = 0;
  // True on failure.
  virtual bool Open(const std::string& face, int fontCharset, uint8_t size, bool bold, bool italic) = 0;
  // True on failure (the character is missing).
  virtual bool Rasterize(int code, CGlyphBitmap& out) = 0;

  uint8_t GetSize() const { return size; }
  int32_t GetStrikeoutSize() const { return strikeoutSize; }
  int32_t GetStrikeoutPosition() const { return strikeoutPosition; }
  int32_t GetUnderlineSize() const { return underlineSize; }
  int32_t GetUnderlinePosition() const { return underlinePosition; }
  int GetCharset() const { return charset; }
  void SetCharset(int value) { charset = value; }

 protected:
  uint8_t size = 0;
  // Rows counted from the top of the cell where the line starts, and the
  // line's thickness in rows.
  int32_t strikeoutSize = 0;
  int32_t strikeoutPosition = 0;
  int32_t underlineSize = 0;
  int32_t underlinePosition = 0;
  int charset = 0;
};

}  // namespace corvane

#pragma once
// One FreeType face with the sizes it has been asked for, shared by every
// font opened on the same file. Sizes follow the cell height of the
// message font: a size of n pixels is the distance from the top of the
// tallest glyph to the bottom of the deepest (the OS/2 table's Windows
// ascent plus descent), not the em square.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

// Metrics of one size, in pixels; positions are rows from the cell's top.
struct CFaceSizeMetrics {
  int32_t ascent = 0;
  int32_t averageWidth = 0;
  int32_t underlinePosition = 0;
  int32_t underlineSize = 0;
  int32_t strikeoutPosition = 0;
  int32_t strikeoutSize = 0;
};

// A glyph rendered by FreeType and copied into memory the face owns, top
// row first, whatever the bitmap's own row order and pixel mode.
struct CFaceGlyph {
  const uint8_t* bits = nullptr;
  int32_t advance = 0;
  int32_t left = 0;
  int32_t top = 0;  // rows from the bitmap's top to the baseline
  int32_t width = 0;
  int32_t rows = 0;
  int32_t bytesPerPixel = 1;
};

class CFreeTypeFace {
 public:
  ~CFreeTypeFace();
  CFreeTypeFace(const CFreeTypeFace&) = delete;
  CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

  // A face from bytes in memory (kept alive with the face), or from a file
  // of the system's fonts. Null when FreeType cannot read it.
  static std::shared_ptr<CFreeTypeFace> FromMemory(std::shared_ptr<const std::string> bytes, int index);
  static std::shared_ptr<CFreeTypeFace> FromSystemFile(const std::string& path, int index);

  // Makes size (cell height in pixels) the current size. True on failure.
  bool SelectSize(int size, CFaceSizeMetrics& metrics);
  // Whether the face maps a UTF-16 (or UCS-4) code to a glyph.
  bool HasGlyph(uint32_t code) const;
  // Renders code at the current size, 8-bit anti-aliased (or in colour for
  // colour glyphs), optionally emboldened and slanted. True on failure.
  bool Render(uint32_t code, bool embolden, bool oblique, CFaceGlyph& out);

 private:
  struct CState;
  explicit CFreeTypeFace(std::unique_ptr<CState> state);
  std::unique_ptr<CState> state;
};

}  // namespace corvane

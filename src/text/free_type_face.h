#pragma once
// One FreeType face with the sizes it has been asked for, shared by every
// font opened on the same file. A size of n pixels is a cell height, never
// the em square; how the cell is measured depends on where the face came
// from (EFaceSizing).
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

// How a size in pixels becomes an em.
enum class EFaceSizing {
  // A game's own font file: FreeType's cell request, which fits the face's
  // ascender plus descender into the size; the ascent is the ascender at
  // the whole pixels per em FreeType chose.
  kCellRequest,
  // An installed font, as the Windows font mapper sizes a font of positive
  // height: the OS/2 table's Windows ascent plus descent fill the size.
  kWindowsCell,
};

class CFreeTypeFace {
 public:
  ~CFreeTypeFace();
  CFreeTypeFace(const CFreeTypeFace&) = delete;
  CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

  // A face from bytes in memory (kept alive with the face), or from a file
  // of the system's fonts. Null when FreeType cannot read it.
  static std::shared_ptr<CFreeTypeFace> FromMemory(std::shared_ptr<const std::string> bytes, int index,
                                                   EFaceSizing sizing);
  static std::shared_ptr<CFreeTypeFace> FromSystemFile(const std::string& path, int index, EFaceSizing sizing);

  // Makes size (cell height in pixels) the current size. True on failure.
  bool SelectSize(int size, CFaceSizeMetrics& metrics);
  // Whether the face maps a UTF-16 (or UCS-4) code to a glyph.
  bool HasGlyph(uint32_t code) const;
  // Renders code at the current size, 8-bit anti-aliased (or in colour for
  // colour glyphs), optionally emboldened and slanted. A code the face has
  // no glyph for fails, or with notdefForMissing gives the face's .notdef
  // glyph (glyph 0, the box fonts draw for what they lack). True on failure.
  bool Render(uint32_t code, bool embolden, bool oblique, bool notdefForMissing, CFaceGlyph& out);

 private:
  struct CState;
  explicit CFreeTypeFace(std::unique_ptr<CState> state);
  std::unique_ptr<CState> state;
};

}  // namespace corvane

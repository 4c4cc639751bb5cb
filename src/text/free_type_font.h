#pragma once
// A TrueType or OpenType font file shipped with the game, named by the face
// name: the file is read from the game data (or an archive) once per run.
#include <memory>

#include "base/file.h"
#include "text/font.h"
#include "text/free_type_face.h"

namespace corvane {

// Font files larger than this are refused: the whole file stays in memory
// for the run, and a face name can come from a save file.
inline constexpr int64_t kMaxFontFileBytes = 64 << 20;

// A font drawn by FreeType from a face, shared with every font opened on
// the same file: the game's font files and the installed fonts.
class CFaceFont : public CFont {
 protected:
  // Takes the face at a size and the size's line metrics. True on failure
  // (the font stays as it was).
  bool UseFace(std::shared_ptr<CFreeTypeFace> face, uint8_t newSize);
  // True on failure, also for a code the face lacks unless notdefForMissing
  // draws the face's .notdef glyph for it.
  bool RasterizeFace(int code, bool embolden, bool oblique, bool notdefForMissing, CGlyphBitmap& out);
  bool HasFace() const { return fontFace != nullptr; }
  int32_t AverageWidth() const { return metrics.averageWidth; }

 private:
  std::shared_ptr<CFreeTypeFace> fontFace;
  CFaceSizeMetrics metrics;
};

class CFreeTypeFont : public CFaceFont {
 public:
  explicit CFreeTypeFont(std::shared_ptr<CFileFactory> files) : files(std::move(files)) {}

  std::shared_ptr<CFont> CreateClosed() const override { return std::make_shared<CFreeTypeFont>(files); }
  bool Open(const std::string& face, int fontCharset, uint8_t size, bool bold, bool italic) override;
  // A character the file lacks is drawn as the file's .notdef box and
  // takes its advance, as FreeType renders any code.
  bool Rasterize(int code, CGlyphBitmap& out) override { return RasterizeFace(code, false, false, true, out); }

 private:
  std::shared_ptr<CFileFactory> files;
};

// The UTF-16 unit FreeType is asked for: Shift_JIS codes go through the
// code page, UTF-8 text already arrives as UTF-16, EUC-JP is taken as is.
// 0 when the code has no character.
uint32_t UnicodeForCode(int code, int charset);

// Fills a glyph bitmap from a rendered FreeType glyph at a size: the cell is
// size pixels tall with the baseline at the size's ascent.
void GlyphFromFace(const CFaceGlyph& glyph, const CFaceSizeMetrics& metrics, uint8_t size, CGlyphBitmap& out);

}  // namespace corvane

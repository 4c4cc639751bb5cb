#include "text/system_font.h"

#include <map>
#include <mutex>
#include <utility>

#include "base/charset.h"
#include "base/os_calls.h"
#include "text/free_type_font.h"

namespace corvane {

namespace {

// Each installed font file is parsed once a run, whichever names lead to it.
std::shared_ptr<CFreeTypeFace> InstalledFace(const std::string& path, int index) {
  static std::mutex guard;
  static std::map<std::pair<std::string, int>, std::shared_ptr<CFreeTypeFace>> faces;
  std::lock_guard<std::mutex> lock(guard);
  auto key = std::make_pair(path, index);
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  auto face = CFreeTypeFace::FromSystemFile(path, index);
  if (face) faces[key] = face;
  return face;
}

}  // namespace

bool CSystemFont::Open(const std::string& face, int fontCharset, uint8_t newSize, bool bold, bool italic) {
  os::CSystemFontMatch match;
  if (os::FindSystemFont(GameTextToUtf8(face, charset), bold, italic, match)) return true;
  auto opened = InstalledFace(match.file, match.index);
  CFaceSizeMetrics m;
  if (!opened || opened->SelectSize(newSize, m)) return true;
  fontFace = std::move(opened);
  metrics = m;
  family = match.family;
  embolden = match.embolden;
  oblique = match.oblique;
  size = newSize;
  underlinePosition = m.underlinePosition;
  underlineSize = m.underlineSize;
  strikeoutPosition = m.strikeoutPosition;
  strikeoutSize = m.strikeoutSize;
  return false;
}

bool CSystemFont::Rasterize(int code, CGlyphBitmap& out) {
  if (!fontFace) return true;
  if (charset != kCharsetShiftJis && charset != kCharsetUtf8) return true;
  if (fontFace->SelectSize(size, metrics)) return true;
  const uint32_t unicode = UnicodeForCode(code, charset);
  CFaceGlyph glyph;
  if (unicode == 0 || fontFace->Render(unicode, embolden, oblique, glyph))
    return MissingSpace(code, charset, size, metrics.averageWidth, out);
  GlyphFromFace(glyph, metrics, size, out);
  return out.advance < 1 || out.height < 1;
}

}  // namespace corvane

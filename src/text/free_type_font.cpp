#include "text/free_type_font.h"

#include <map>
#include <mutex>

#include "base/charset.h"
#include "base/path.h"
#include "base/sjis_table.h"

namespace corvane {

uint32_t UnicodeForCode(int code, int charset) {
  if (code <= 0) return 0;
  if (charset == kCharsetShiftJis) return SjisToUtf16(static_cast<uint32_t>(code));
  return static_cast<uint32_t>(code);
}

void GlyphFromFace(const CFaceGlyph& glyph, const CFaceSizeMetrics& metrics, uint8_t size, CGlyphBitmap& out) {
  out = CGlyphBitmap{};
  out.bits = glyph.bits;
  out.advance = glyph.advance;
  out.height = size;
  out.x = glyph.left;
  out.y = metrics.ascent - glyph.top;
  out.width = glyph.width;
  out.rows = glyph.rows;
  out.bytesPerPixel = glyph.bytesPerPixel;
  out.pitch = glyph.width * glyph.bytesPerPixel;
  out.ClampToCell();
}

namespace {

// Faces of the game's font files by face name, each file read once a run.
std::shared_ptr<CFreeTypeFace> GameFace(CFileFactory& files, const std::string& name) {
  static std::mutex guard;
  static std::map<std::string, std::shared_ptr<CFreeTypeFace>> faces;
  std::lock_guard<std::mutex> lock(guard);
  if (auto it = faces.find(name); it != faces.end()) return it->second;
  auto file = files.Create();
  if (!file || file->Open(name)) return nullptr;
  const int64_t bytes = file->Size();
  if (bytes <= 0 || bytes > kMaxFontFileBytes) return nullptr;
  auto content = std::make_shared<std::string>();
  if (file->ReadAll(*content) || static_cast<int64_t>(content->size()) != bytes) return nullptr;
  auto face = CFreeTypeFace::FromMemory(std::move(content), 0, EFaceSizing::kCellRequest);
  // Only faces that open are remembered: a name that is no font file here
  // may become one (the game folder is edited while the game runs).
  if (face) faces[name] = face;
  return face;
}

}  // namespace

bool CFreeTypeFont::Open(const std::string& face, int fontCharset, uint8_t newSize, bool bold, bool italic) {
  // Face names come from scripts and saved games: only the game's own files.
  if (!files || !StaysInsideGameData(face, charset)) return true;
  return UseFace(GameFace(*files, face), newSize);
}

bool CFaceFont::UseFace(std::shared_ptr<CFreeTypeFace> face, uint8_t newSize) {
  CFaceSizeMetrics m;
  if (!face || face->SelectSize(newSize, m)) return true;
  fontFace = std::move(face);
  metrics = m;
  size = newSize;
  underlinePosition = m.underlinePosition;
  underlineSize = m.underlineSize;
  strikeoutPosition = m.strikeoutPosition;
  strikeoutSize = m.strikeoutSize;
  return false;
}

bool CFaceFont::RasterizeFace(int code, bool embolden, bool oblique, bool notdefForMissing, CGlyphBitmap& out) {
  if (!fontFace) return true;
  // Another font of the same file may have made another size current.
  if (fontFace->SelectSize(size, metrics)) return true;
  const uint32_t unicode = UnicodeForCode(code, charset);
  if (unicode == 0 && !notdefForMissing) return true;
  CFaceGlyph glyph;
  if (fontFace->Render(unicode, embolden, oblique, notdefForMissing, glyph)) return true;
  GlyphFromFace(glyph, metrics, size, out);
  return out.advance < 1 || out.height < 1;
}

}  // namespace corvane

#include "text/system_font.h"

#include <map>
#include <mutex>
#include <utility>

#include "base/charset.h"
#include "base/os_calls.h"
#include "text/free_type_font.h"
#include "text/space_code.h"

namespace corvane {

namespace {

// Each installed font file is parsed once a run, whichever names lead to it.
std::shared_ptr<CFreeTypeFace> InstalledFace(const std::string& path, int index) {
  static std::mutex guard;
  static std::map<std::pair<std::string, int>, std::shared_ptr<CFreeTypeFace>> faces;
  std::lock_guard<std::mutex> lock(guard);
  auto key = std::make_pair(path, index);
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  auto face = CFreeTypeFace::FromSystemFile(path, index, EFaceSizing::kWindowsCell);
  if (face) faces[key] = face;
  return face;
}

}  // namespace

bool CSystemFont::Open(const std::string& face, int fontCharset, uint8_t newSize, bool bold, bool italic) {
  os::CSystemFontMatch match;
  if (os::FindSystemFont(GameTextToUtf8(face, charset), bold, italic, match)) return true;
  if (UseFace(InstalledFace(match.file, match.index), newSize)) return true;
  family = match.family;
  embolden = match.embolden;
  oblique = match.oblique;
  return false;
}

bool CSystemFont::Rasterize(int code, CGlyphBitmap& out) {
  if (charset != kCharsetShiftJis && charset != kCharsetUtf8) return true;
  if (!RasterizeFace(code, embolden, oblique, false, out)) return false;
  // No outline for a space: half the average width, or all of it.
  return EmptySpaceCell(code, charset, size, AverageWidth(), AverageWidth() * 2, out);
}

}  // namespace corvane

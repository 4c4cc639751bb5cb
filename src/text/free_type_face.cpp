/*
 * Wraps one FreeType face behind a private state. The factories open it from memory or from a
 * system file on a library shared by all faces. SelectSize creates and caches one FT_Size per
 * requested pixel height, together with its derived metrics. Render draws a code at whichever size
 * is active, into a buffer the face reuses. Because several fonts share a face, a caller selects
 * its size again before each render.
 */
#include "text/free_type_face.h"

#include "text/free_type_bitmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

namespace corvane {

namespace {

// The FreeType library, made on first use. Faces hold a reference, so the
// library outlives every face, also those in process-wide caches that are
// destroyed at exit in no particular order.
class CFreeTypeLibrary {
 public:
  CFreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~CFreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
  CFreeTypeLibrary(const CFreeTypeLibrary&) = delete;
  CFreeTypeLibrary& operator=(const CFreeTypeLibrary&) = delete;
  FT_Library Get() const { return library; }

  // The static holds one reference and each face's state holds another, so the library is released
  // only after both the static and the last face are gone.
  static std::shared_ptr<CFreeTypeLibrary> Instance() {
    static std::shared_ptr<CFreeTypeLibrary> instance = std::make_shared<CFreeTypeLibrary>();
    return instance;
  }

 private:
  FT_Library library = nullptr;
};

int32_t Scale(int64_t units, int64_t numerator, int64_t denominator) {
  // A non-positive denominator gives 0. For example, -150 units at 24 over 2400 makes n -3600, and
  // (3600 + 1200) / 2400 = 2 gives -2.
  if (denominator <= 0) return 0;
  // Round half away from zero, as the font's own metrics are rounded.
  const int64_t n = units * numerator;
  const int64_t d = denominator;
  return static_cast<int32_t>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

}  // namespace

struct CFreeTypeFace::CState {
  EFaceSizing sizing = EFaceSizing::kCellRequest;
  std::shared_ptr<CFreeTypeLibrary> library;
  // FreeType reads a memory face in place from these bytes, so they are kept here for as long as
  // the face lives.
  std::shared_ptr<const std::string> bytes;
  FT_Face face = nullptr;
  std::map<int, FT_Size> sizes;
  std::map<int, CFaceSizeMetrics> metrics;
  // Every Render reuses this buffer, so a CFaceGlyph's bits stay valid only until the next Render
  // on this face.
  std::vector<uint8_t> buffer;

  // The body runs before any member is destroyed, so the face is done while bytes and library are
  // still held.
  ~CState() {
    // Done_Face releases its sizes too.
    if (face) FT_Done_Face(face);
  }
};

CFreeTypeFace::CFreeTypeFace(std::unique_ptr<CState> state) : state(std::move(state)) {}
CFreeTypeFace::~CFreeTypeFace() = default;

std::shared_ptr<CFreeTypeFace> CFreeTypeFace::FromMemory(std::shared_ptr<const std::string> bytes, int index,
                                                         EFaceSizing sizing) {
  auto library = CFreeTypeLibrary::Instance();
  if (!library->Get() || !bytes || bytes->empty()) return nullptr;
  auto state = std::make_unique<CState>();
  state->sizing = sizing;
  state->library = library;
  state->bytes = std::move(bytes);
  if (FT_New_Memory_Face(library->Get(), reinterpret_cast<const FT_Byte*>(state->bytes->data()),
                         static_cast<FT_Long>(state->bytes->size()), index, &state->face) != 0) {
    // The handle is reset so that ~CState does not hand a failed handle to FT_Done_Face.
    state->face = nullptr;
    return nullptr;
  }
  return std::shared_ptr<CFreeTypeFace>(new CFreeTypeFace(std::move(state)));
}

std::shared_ptr<CFreeTypeFace> CFreeTypeFace::FromSystemFile(const std::string& path, int index,
                                                             EFaceSizing sizing) {
  auto library = CFreeTypeLibrary::Instance();
  if (!library->Get() || path.empty()) return nullptr;
  auto state = std::make_unique<CState>();
  state->sizing = sizing;
  state->library = library;
  if (FT_New_Face(library->Get(), path.c_str(), index, &state->face) != 0) {
    state->face = nullptr;
    return nullptr;
  }
  return std::shared_ptr<CFreeTypeFace>(new CFreeTypeFace(std::move(state)));
}

bool CFreeTypeFace::SelectSize(int size, CFaceSizeMetrics& out) {
  FT_Face face = state->face;
  if (size <= 0 || !face) return true;
  // A size met before is only reactivated, and its metrics come from the map filled alongside it.
  if (auto it = state->sizes.find(size); it != state->sizes.end()) {
    if (FT_Activate_Size(it->second) != 0) return true;
    out = state->metrics[size];
    return false;
  }
  FT_Size ftSize = nullptr;
  // A separate FT_Size per pixel height leaves the earlier sizes intact; every failure below frees
  // it, so the face never keeps a half-set size.
  if (FT_New_Size(face, &ftSize) != 0) return true;
  if (FT_Activate_Size(ftSize) != 0) {
    FT_Done_Size(ftSize);
    return true;
  }
  CFaceSizeMetrics m;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const bool hasOs2 = os2 && os2->version != 0xFFFF;
  if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
    // Font units become pixels at numerator / denominator.
    int64_t numerator = 0;
    int64_t denominator = 0;
    if (state->sizing == EFaceSizing::kCellRequest) {
      // FreeType fits ascender plus descender into the cell; the ascent
      // follows the em it chose, in whole pixels per em.
      FT_Size_RequestRec request{};
      request.type = FT_SIZE_REQUEST_TYPE_CELL;
      request.height = static_cast<FT_Long>(size) * 64;
      if (FT_Request_Size(face, &request) != 0 || face->size->metrics.y_ppem == 0) {
        FT_Done_Size(ftSize);
        return true;
      }
      numerator = face->size->metrics.y_ppem;
      denominator = face->units_per_EM;
      // The ascent is truncated, not rounded: ascender 1900 at 20 ppem over 2048 units is 18.55,
      // giving 18.
      m.ascent = static_cast<int32_t>(static_cast<int64_t>(face->ascender) * numerator / denominator);
    } else {
      // The cell height in font units comes from usWinAscent plus usWinDescent, otherwise from the
      // ascender minus the negative descender, otherwise from one em with four fifths as ascent.
      int64_t cell = hasOs2 ? static_cast<int64_t>(os2->usWinAscent) + os2->usWinDescent : 0;
      int64_t ascentUnits = hasOs2 ? os2->usWinAscent : face->ascender;
      if (cell <= 0) {
        cell = static_cast<int64_t>(face->ascender) - face->descender;
        ascentUnits = face->ascender;
      }
      if (cell <= 0) {
        cell = face->units_per_EM;
        ascentUnits = face->units_per_EM * 4 / 5;
      }
      // The em in 26.6 pixels that makes the cell size pixels tall.
      const int64_t em = std::max<int64_t>(1, static_cast<int64_t>(size) * 64 * face->units_per_EM / cell);
      // For size 24, 2048 units per em and a cell of 2400, em is 24 * 64 * 2048 / 2400 = 1310 in
      // 26.6, about 20.5 pixels; at 72 dpi a point equals a pixel.
      if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em), 72, 72) != 0) {
        FT_Done_Size(ftSize);
        return true;
      }
      numerator = size;
      denominator = cell;
      m.ascent = Scale(ascentUnits, numerator, denominator);
    }
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (post) {
      // The post position counts up from the baseline and is negative below it, so subtracting
      // moves down: -150 units at 24/2400 scales to -2, giving row 21 for ascent 19.
      m.underlinePosition = m.ascent - Scale(post->underlinePosition, numerator, denominator);
      m.underlineSize = std::max(1, Scale(post->underlineThickness, numerator, denominator));
    } else {
      m.underlinePosition = m.ascent + 1;
      m.underlineSize = 1;
    }
    if (hasOs2) {
      m.strikeoutPosition = m.ascent - Scale(os2->yStrikeoutPosition, numerator, denominator);
      m.strikeoutSize = std::max(1, Scale(os2->yStrikeoutSize, numerator, denominator));
      m.averageWidth = Scale(os2->xAvgCharWidth, numerator, denominator);
    } else {
      // Without an OS/2 table the strikeout sits at seven tenths of the ascent, so ascent 19 gives
      // row 14.
      m.strikeoutPosition = m.ascent - m.ascent * 3 / 10;
      m.strikeoutSize = m.underlineSize;
    }
  } else if (face->num_fixed_sizes > 0 && face->available_sizes) {
    // A bitmap-only face (its em may be 0): the strike nearest the size.
    int best = 0;
    // The strike nearest by pixel height wins, and on a tie the earlier one stays.
    for (int i = 1; i < face->num_fixed_sizes; ++i)
      if (std::abs(face->available_sizes[i].height - size) < std::abs(face->available_sizes[best].height - size))
        best = i;
    if (FT_Select_Size(face, best) != 0) {
      FT_Done_Size(ftSize);
      return true;
    }
    m.ascent = static_cast<int32_t>(face->size->metrics.ascender >> 6);
    m.underlinePosition = m.ascent + 1;
    m.underlineSize = 1;
    m.strikeoutPosition = m.ascent - m.ascent * 3 / 10;
    m.strikeoutSize = 1;
  } else {
    FT_Done_Size(ftSize);
    return true;
  }
  // The fallback average width is half the size rounded up, so 24 gives 12 and 25 gives 13.
  if (m.averageWidth <= 0) m.averageWidth = (size + 1) / 2;
  state->sizes[size] = ftSize;
  state->metrics[size] = m;
  out = m;
  return false;
}

bool CFreeTypeFace::HasGlyph(uint32_t code) const {
  return state->face && FT_Get_Char_Index(state->face, code) != 0;
}

bool CFreeTypeFace::Render(uint32_t code, bool embolden, bool oblique, bool notdefForMissing, CFaceGlyph& out) {
  FT_Face face = state->face;
  if (!face) return true;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is the face's missing-glyph box, and it is drawn only when notdefForMissing asks for
  // it.
  if (index == 0 && !notdefForMissing) return true;
  FT_Int32 flags = FT_LOAD_DEFAULT;
  if (FT_HAS_COLOR(face)) flags |= FT_LOAD_COLOR;
  if (FT_Load_Glyph(face, index, flags) != 0) return true;
  FT_GlyphSlot slot = face->glyph;
  // Slanting applies only to outlines, so a bitmap strike can be emboldened but stays upright.
  if (oblique && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
  if (embolden) FT_GlyphSlot_Embolden(slot);
  // Outlines become 8-bit anti-aliased coverage; bitmap and colour strikes are copied as loaded.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return true;

  int32_t bytesPerPixel = 1;
  if (CopyFreeTypeBitmap(slot->bitmap, state->buffer, bytesPerPixel)) return true;
  const int32_t width = static_cast<int32_t>(slot->bitmap.width);
  const int32_t rows = static_cast<int32_t>(slot->bitmap.rows);
  out.bits = state->buffer.empty() ? nullptr : state->buffer.data();
  // The advance is in 26.6 and is truncated to whole pixels.
  out.advance = static_cast<int32_t>(slot->advance.x >> 6);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = width;
  out.rows = rows;
  out.bytesPerPixel = bytesPerPixel;
  return false;
}

}  // namespace corvane

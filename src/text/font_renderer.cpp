/*
 * Turns a text style and a character code into a cell of the shared glyph atlas. SetFont records
 * face, size and style bits and opens the face through the first back-end that accepts it, keeping
 * each opened font by key. GetGlyph answers first from the renderer's own recent map, then from
 * the shared cache, and only then rasterizes through the current font and paints a new cell.
 * SetCharset empties both per-renderer maps, because the codes and fonts they were keyed on no
 * longer read the same.
 */
#include "text/font_renderer.h"

#include "text/char_code.h"
#include "text/glyph_cell_painter.h"
#include "text/space_code.h"

namespace corvane {

namespace {

// No message font comes near this; a pre-rendered glyph image or a font
// with absurd metrics gets no cell instead of a huge surface.
constexpr int32_t kMaxCellSide = 2048;

}  // namespace

CFontRenderer::CFontRenderer(std::vector<std::shared_ptr<CFont>> fonts, std::shared_ptr<ISurfaceFactory> surfaces,
                             CGlyphCache* cache)
    : fonts(std::move(fonts)), surfaces(std::move(surfaces)), cache(cache ? cache : &CGlyphCache::Instance()) {}

void CFontRenderer::SetCharset(int value) {
  charset = value;
  for (auto& font : fonts)
    if (font) font->SetCharset(value);
  // Face names and codes read differently in another charset.
  opened.clear();
  // The fonts those cells were drawn with are gone.
  recent.clear();
  if (current) current->SetCharset(value);
}

int CFontRenderer::CharCode(std::string_view bytes) const { return CharCodeOf(bytes, charset); }

bool CFontRenderer::SetFont(const std::string& newFace, int fontCharset, uint8_t newSize, bool bold, bool italic,
                            bool underline, bool strikeout) {
  // Face, size and the four style bits change even when no back-end opens the face; current then
  // keeps the font chosen before, and the call returns true.
  face = newFace;
  size = newSize;
  SetFlag(kFontBold, bold);
  SetFlag(kFontItalic, italic);
  SetFlag(kFontUnderline, underline);
  SetFlag(kFontStrikeout, strikeout);
  // Underline and strikeout stay out of this key because they are painted over the glyph, so one
  // opened font serves every combination of them.
  const auto key = std::make_tuple(newFace, fontCharset, newSize, bold, italic);
  if (auto it = opened.find(key); it != opened.end()) {
    current = it->second;
    return false;
  }
  // Each back-end is tried on its own fresh closed copy; Open returns true on failure, which moves
  // on to the next one.
  for (const auto& prototype : fonts) {
    if (!prototype) continue;
    auto font = prototype->CreateClosed();
    font->SetCharset(charset);
    if (font->Open(newFace, fontCharset, newSize, bold, italic)) continue;
    opened[key] = font;
    current = std::move(font);
    return false;
  }
  return true;
}

size_t CFontRenderer::CRecentKeyHash::operator()(const CRecentKey& k) const {
  uint64_t h = reinterpret_cast<uintptr_t>(k.font) * 0x9E3779B97F4A7C15ull;
  h ^= k.styleSizeCode + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.color)) << 32 | static_cast<uint32_t>(k.shadowColor)) +
       (h << 6) + (h >> 2);
  h ^= static_cast<uint32_t>(k.outlineColor) + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

CClippedSurface CFontRenderer::GetGlyph(int code, int32_t color, int32_t shadowColor, int32_t outlineColor) {
  if (!current || code == 0 || !surfaces) return {};
  // The charset is part of the key: 0x8140 is a space in Shift_JIS and a
  // kanji in UTF-16.
  const uint64_t styleSizeCode = (static_cast<uint64_t>(static_cast<uint8_t>(charset)) << 40) |
                                 (((static_cast<uint64_t>(flags) << 8) | size) << 16) |
                                 (static_cast<uint32_t>(code) & 0xFFFF);
  // styleSizeCode holds charset in bits 40-47, flags in 24-31, size in 16-23 and the low 16 bits
  // of code, so charset 1, bold, size 24 and code 0x3042 give 0x10001183042; the font pointer
  // keeps apart fonts with the same style.
  const CRecentKey recentKey{current.get(), styleSizeCode, color, shadowColor, outlineColor};
  if (auto it = recent.find(recentKey); it != recent.end()) return it->second;
  CClippedSurface cell = FindOrPaint(code, color, shadowColor, outlineColor, styleSizeCode);
  if (cell.IsEmpty()) return cell;
  // At kMaxRecent entries the map is dropped whole rather than evicted; the cells remain in the
  // shared cache. Empty results are never stored, so a failing code is tried again each time.
  if (recent.size() >= kMaxRecent) recent.clear();
  recent.emplace(recentKey, cell);
  return cell;
}

CClippedSurface CFontRenderer::FindOrPaint(int code, int32_t color, int32_t shadowColor, int32_t outlineColor,
                                           uint64_t styleSizeCode) {
  CGlyphKey key;
  key.surfaces = cache->FactoryId(surfaces);
  key.face = face;
  key.color = color;
  key.shadowColor = shadowColor;
  key.outlineColor = outlineColor;
  key.styleSizeCode = styleSizeCode;
  if (const CClippedSurface* cell = cache->Find(key)) return *cell;

  // Atlases are grouped by size >> 3, so sizes 16 to 23 share atlas 2 and size 24 starts atlas 3.
  CGlyphAtlas& atlas = cache->Atlas(surfaces, size >> 3);
  CGlyphBitmap glyph;
  if (current->Rasterize(code, glyph)) return {};
  const bool shadow = (flags & kFontShadow) != 0;
  const bool outline = (flags & kFontOutline) != 0;
  const int32_t s = shadow ? 1 : 0;
  const int32_t o = outline ? 1 : 0;
  // One extra pixel for a shadow and two for an outline: advance 12 and height 24 with both on
  // give a 15 by 27 cell.
  const int64_t w = static_cast<int64_t>(glyph.advance) + s + 2 * o;
  const int64_t h = static_cast<int64_t>(glyph.height) + s + 2 * o;
  if (w <= 0 || h <= 0 || w > kMaxCellSide || h > kMaxCellSide) return {};
  CClippedSurface cell = atlas.Allocate(static_cast<int32_t>(w), static_cast<int32_t>(h));
  if (cell.IsEmpty()) return {};

  const bool underline = (flags & kFontUnderline) != 0;
  const bool strikeout = (flags & kFontStrikeout) != 0;
  // A space without lines stays a transparent cell of the space's advance.
  if (!IsSpaceCode(code, charset) || underline || strikeout) {
    CGlyphCellStyle style;
    style.shadow = shadow;
    style.outline = outline;
    style.underline = underline;
    style.strikeout = strikeout;
    style.color = color;
    style.shadowColor = shadowColor;
    style.outlineColor = outlineColor;
    style.underlinePosition = current->GetUnderlinePosition();
    style.underlineSize = current->GetUnderlineSize();
    style.strikeoutPosition = current->GetStrikeoutPosition();
    style.strikeoutSize = current->GetStrikeoutSize();
    ISurface& page = *cell.surface;
    page.Lock();
    if (uint8_t* row = page.GetLine(cell.rect.GetY()))
      PaintGlyphCell(row + static_cast<size_t>(cell.rect.GetX()) * 4, page.GetPitch(), cell.rect.GetWidth(),
                     cell.rect.GetHeight(), glyph, style);
    page.UnlockArea(cell.rect);
  }
  cache->Insert(key, cell);
  return cell;
}

}  // namespace corvane

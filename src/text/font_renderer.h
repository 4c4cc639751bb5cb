#pragma once
// The glyph source of a message layer: picks a font for a face name from
// an ordered list of back-ends (the game's font files, pre-rendered fonts,
// installed fonts) and hands out the cells of characters in the glyph
// atlas, drawn with shadow, outline, underline and strikeout.
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/surface_factory.h"
#include "text/font.h"
#include "text/glyph_cache.h"
#include "text/glyph_source.h"

namespace corvane {

// Style flags of the font renderer (and of the glyph key).
enum EFontFlag : uint8_t {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeout = 8,
  kFontShadow = 0x10,
  kFontOutline = 0x20,
};

class CFontRenderer : public IGlyphSource {
 public:
  // fonts in priority order; cache null means the process-wide one.
  CFontRenderer(std::vector<std::shared_ptr<CFont>> fonts, std::shared_ptr<ISurfaceFactory> surfaces,
                CGlyphCache* cache = nullptr);

  int GetCharset() const override { return charset; }
  void SetCharset(int value) override;
  int CharCode(std::string_view bytes) const override;
  bool SetFont(const std::string& face, int fontCharset, uint8_t size, bool bold, bool italic, bool underline,
               bool strikeout) override;
  void SetShadow(bool on) override { SetFlag(kFontShadow, on); }
  void SetOutline(bool on) override { SetFlag(kFontOutline, on); }
  const std::string& GetFace() const override { return face; }
  uint8_t GetSize() const override { return size; }
  bool IsBold() const override { return (flags & kFontBold) != 0; }
  bool IsItalic() const override { return (flags & kFontItalic) != 0; }
  bool IsUnderline() const override { return (flags & kFontUnderline) != 0; }
  bool IsStrikeout() const override { return (flags & kFontStrikeout) != 0; }
  CClippedSurface GetGlyph(int code, int32_t color, int32_t shadowColor, int32_t outlineColor) override;

  // The font the last successful SetFont chose; null before any.
  const std::shared_ptr<CFont>& GetCurrentFont() const { return current; }

 private:
  void SetFlag(uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit)); }

  std::vector<std::shared_ptr<CFont>> fonts;
  std::shared_ptr<ISurfaceFactory> surfaces;
  CGlyphCache* cache;
  std::shared_ptr<CFont> current;
  int charset = 0;
  std::string face;
  uint8_t size = 0;
  uint8_t flags = 0;
  // Fonts opened so far by (face, font charset, size, bold, italic): text
  // and ruby alternate between two fonts block after block, and opening a
  // face again would look for its files each time.
  std::map<std::tuple<std::string, int, uint8_t, bool, bool>, std::shared_ptr<CFont>> opened;

  // The cells this renderer asked for, by font object, style, size, code and
  // colours: most characters of a page were on the page before, and this
  // answers them without building and hashing the shared cache's key.
  struct CRecentKey {
    const CFont* font = nullptr;
    uint64_t styleSizeCode = 0;
    int32_t color = 0;
    int32_t shadowColor = 0;
    int32_t outlineColor = 0;
    bool operator==(const CRecentKey&) const = default;
  };
  struct CRecentKeyHash {
    size_t operator()(const CRecentKey& k) const;
  };
  static constexpr size_t kMaxRecent = 8192;
  CClippedSurface FindOrPaint(int code, int32_t color, int32_t shadowColor, int32_t outlineColor,
                              uint64_t styleSizeCode);
  std::unordered_map<CRecentKey, CClippedSurface, CRecentKeyHash> recent;
};

}  // namespace corvane

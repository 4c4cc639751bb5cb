#pragma once
// Helpers for the text renderer tests: a glyph source whose cells have known
// sizes (a two-byte character is size wide, a one-byte one half that), a
// renderer whose characters remember their codes, and a description of the
// laid-out page as block texts and x positions.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/charset.h"
#include "display/layer_factory.h"
#include "motion/tween_registry.h"
#include "render/null_renderer.h"
#include "render/software_surface.h"
#include "text/char_code.h"
#include "text/text_line.h"
#include "text/text_renderer.h"
#include "text/text_tween_info.h"

namespace corvane::testing {

class CFakeGlyphSource : public IGlyphSource {
 public:
  CFakeGlyphSource() { atlas->Init(512, 512, kPixelFormatArgb, 0); }

  int GetCharset() const override { return charset; }
  void SetCharset(int value) override { charset = value; }
  int CharCode(std::string_view bytes) const override { return CharCodeOf(bytes, charset); }
  bool SetFont(const std::string& newFace, int fontCharset, uint8_t newSize, bool newBold, bool newItalic,
               bool newUnderline, bool newStrikeout) override {
    ++fontChanges;
    face = newFace;
    size = newSize;
    bold = newBold;
    italic = newItalic;
    underline = newUnderline;
    strikeout = newStrikeout;
    return false;
  }
  void SetShadow(bool on) override { shadow = on; }
  void SetOutline(bool on) override { outline = on; }
  const std::string& GetFace() const override { return face; }
  uint8_t GetSize() const override { return size; }
  bool IsBold() const override { return bold; }
  bool IsItalic() const override { return italic; }
  bool IsUnderline() const override { return underline; }
  bool IsStrikeout() const override { return strikeout; }
  CClippedSurface GetGlyph(int code, int32_t color, int32_t shadowColor, int32_t outlineColor) override {
    if (missing.count(code)) return {};
    const int32_t advance = code < 0x100 ? size / 2 : size;
    return {atlas, CRect(0, 0, advance, size, true)};
  }

  int charset = 0;
  std::string face;
  uint8_t size = 0;
  bool bold = false, italic = false, underline = false, strikeout = false, shadow = false, outline = false;
  int fontChanges = 0;
  // Codes without a glyph.
  std::set<int> missing;
  std::shared_ptr<CSurface> atlas = std::make_shared<CSurface>();
};

// A character that keeps the code it was made for; made by the renderer
// below through the CreateChar hook, as the link-aware renderer does.
class CCodedChar : public CTextRenderer::COneChar {
 public:
  CCodedChar(CTextRenderer& owner, int code, bool isRuby) : COneChar(owner, code, isRuby), code(code) {}
  int code;
};

class CCodedTextRenderer : public CTextRenderer {
 public:
  using CTextRenderer::CTextRenderer;
  std::shared_ptr<COneChar> CreateChar(int code, bool isRuby) override {
    return std::make_shared<CCodedChar>(*this, code, isRuby);
  }
};

struct CTextRig {
  explicit CTextRig(int charset = kCharsetUtf8) { text->SetCharset(charset); }
  std::shared_ptr<CFakeGlyphSource> glyphs = std::make_shared<CFakeGlyphSource>();
  std::shared_ptr<CRecordingRenderer> drawer = std::make_shared<CRecordingRenderer>();
  std::shared_ptr<CLayerFactory> layers = std::make_shared<CLayerFactory>(drawer, nullptr);
  std::unique_ptr<CCodedTextRenderer> text = std::make_unique<CCodedTextRenderer>(glyphs, layers);

  template <class F>
  void Change(F change) {
    CTextRendererProperty p = text->GetProperty();
    change(p);
    text->SetProperty(p);
  }
};

// The bytes of code in charset: a UTF-16 unit as UTF-8, else one or two bytes.
inline std::string BytesOfCode(int code, int charset) {
  std::string out;
  if (charset == kCharsetUtf8) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  } else {
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

// A block as text: its characters, or "<width>" for a spacer.
inline std::string BlockText(const CTextRenderer::COneBlock& block, int charset) {
  if (block.IsSpacer()) return "<" + std::to_string(block.width) + ">";
  std::string out;
  for (const auto& c : block.chars) out += BytesOfCode(dynamic_cast<const CCodedChar&>(*c).code, charset);
  return out;
}

inline std::vector<std::vector<std::string>> PageTexts(const CTextRenderer& text) {
  std::vector<std::vector<std::string>> page;
  for (const auto& line : text.GetLines()) {
    page.emplace_back();
    for (const auto& block : line->blocks) page.back().push_back(BlockText(*block, text.GetCharset()));
  }
  return page;
}

// Block positions as the last layout applied them.
inline std::vector<std::vector<int32_t>> PageXs(const CTextRenderer& text) {
  std::vector<std::vector<int32_t>> page;
  for (const auto& line : text.GetLines()) {
    page.emplace_back();
    for (const auto& block : line->blocks) page.back().push_back(block->GetX());
  }
  return page;
}

// Text written in UTF-8 in the tests, as bytes of charset (Shift_JIS or UTF-8).
inline std::string Bytes(std::string_view utf8, int charset) {
  if (charset != kCharsetShiftJis) return std::string(utf8);
  std::string out;
  Utf8ToCp932(utf8, out);
  return out;
}

}  // namespace corvane::testing

#include "text/text_char.h"

namespace corvane {

CTextRenderer::COneChar::COneChar(CTextRenderer& owner, int code, bool isRuby) : index(owner.charCount++) {
  const CProperty& property = owner.property;
  charAlpha = property.alpha;
  charXScale = property.xscale;
  charYScale = property.yscale;
  charRotate = property.rotate;
  if (!owner.glyphSource || !owner.layerFactory) return;
  cell = owner.glyphSource->GetGlyph(code, property.color, property.shadowcolor, property.outlinecolor);
  if (cell.IsEmpty()) return;
  layerFactory = owner.layerFactory;
  layerMode = property.layermode;
  // Per-character scale and rotation turn the character about its centre.
  SetAnchorX(cell.rect.GetWidth() / 2);
  SetAnchorY(cell.rect.GetHeight() / 2);
  advance = cell.rect.GetWidth() + (isRuby ? property.rubykerning : property.kerning);
}

const std::shared_ptr<ILayer>& CTextRenderer::COneChar::Glyph() {
  if (glyph || cell.IsEmpty()) return glyph;
  glyph = layerFactory->Create();
  if (!glyph) {
    // Nothing to draw with: the character keeps its place, empty.
    cell = CClippedSurface();
    return glyph;
  }
  glyph->SetSurface(cell.surface);
  // The layer shows only the character's cell, and reports the cell's size.
  glyph->SetClip(cell.rect);
  glyph->SetLayerMode(layerMode);
  return glyph;
}

void CTextRenderer::COneChar::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  if (HasGlyph() && Glyph()) glyph->Draw(local, effectiveAlpha);
}

void CTextRenderer::COneChar::ApplyProperties() {
  SetLeft(x);
  SetTop(y);
  SetAlpha(charAlpha);
  SetXScale(charXScale);
  SetYScale(charYScale);
  SetRotate(charRotate);
}

}  // namespace corvane

#include "text/text_char.h"

namespace corvane {

CTextRenderer::COneChar::COneChar(CTextRenderer& owner, int code, bool isRuby) : index(owner.charCount++) {
  const CProperty& property = owner.property;
  charAlpha = property.alpha;
  charXScale = property.xscale;
  charYScale = property.yscale;
  charRotate = property.rotate;
  if (!owner.glyphSource) return;
  CClippedSurface cell = owner.glyphSource->GetGlyph(code, property.color, property.shadowcolor,
                                                     property.outlinecolor);
  if (cell.IsEmpty() || !owner.layerFactory) return;
  std::shared_ptr<ILayer> layer = owner.layerFactory->Create();
  if (!layer) return;
  layer->SetSurface(cell.surface);
  // The layer shows only the character's cell, and reports the cell's size.
  layer->SetClip(cell.rect);
  layer->SetLayerMode(property.layermode);
  glyph = std::move(layer);
  // Per-character scale and rotation turn the character about its centre.
  SetAnchorX(glyph->GetWidth() / 2);
  SetAnchorY(glyph->GetHeight() / 2);
  advance = glyph->GetWidth() + (isRuby ? property.rubykerning : property.kerning);
}

void CTextRenderer::COneChar::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  if (glyph) glyph->Draw(local, effectiveAlpha);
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

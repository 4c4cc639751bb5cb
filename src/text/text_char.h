#pragma once
// One character: a display object showing its cell of the glyph atlas
// through a layer of its own, so that it can move, fade, scale and turn
// about its centre by itself. The layer is made when the character is first
// drawn: a skip clears most pages before any of them is drawn.
#include <cstdint>
#include <memory>

#include "display/layer.h"
#include "display/layer_factory.h"
#include "text/glyph_source.h"
#include "text/text_renderer.h"

namespace corvane {

class CTextRenderer::COneChar : public CDisplayObject {
 public:
  // Takes the next serial number of owner's page and the glyph of code in
  // the current font. A character without a glyph keeps its number (it
  // still counts in the typing order) but has no advance.
  COneChar(CTextRenderer& owner, int code, bool isRuby);
  COneChar(const COneChar&) = delete;
  COneChar& operator=(const COneChar&) = delete;
  ~COneChar() override = default;

  // Glyph layers take no update pass: they never receive pointer events.
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

  virtual void ApplyProperties();
  virtual int32_t GetAdvance() const { return advance; }
  // Whether the update pass has anything to do here: a plain character
  // has not, and a page of them is passed over.
  virtual bool TakesUpdates() const { return false; }
  // Whether the character shows a glyph, and the layer showing it.
  bool HasGlyph() const { return !cell.IsEmpty(); }
  const std::shared_ptr<ILayer>& Glyph();

  int32_t index = 0;
  int32_t x = 0;
  int32_t y = 0;
  // Cell width plus kerning; 0 without a glyph.
  int32_t advance = 0;
  // The character-level look, copied from alpha, xscale, yscale and rotate.
  int32_t charAlpha = 255;
  int32_t charXScale = kScaleOne;
  int32_t charYScale = kScaleOne;
  int32_t charRotate = 0;

 private:
  CClippedSurface cell;
  std::shared_ptr<ILayerFactory> layerFactory;
  int32_t layerMode = 0;
  std::shared_ptr<ILayer> glyph;
};

}  // namespace corvane

#pragma once
// The click-wait glyphs: each message layer's settings from the glyph tag,
// and the glyph shown during a click wait. A homing glyph leaves the layer
// tree while shown and hangs after the end of its layer's text.
#include <cstdint>
#include <map>
#include <string>

#include "display/corvane_layer.h"
#include "engine/message_layer_registry.h"

namespace corvane {

class CGraphicsCore;

// Click-wait glyph settings of one message layer.
struct CGlyphInfo {
  bool homing = false;
  bool hasLayer = false;
  bool hasRpLayer = false;
  std::string layer;
  std::string rpLayer;
  int32_t x = 0, y = 0;
  int32_t rpX = 0, rpY = 0;
};

class CClickGlyphs {
 public:
  CClickGlyphs(CGraphicsCore& graphics, CMessageLayerRegistry& registry) : graphics(graphics), registry(registry) {}

  // The layer's settings, made with the defaults when missing.
  CGlyphInfo& Of(const std::string& layer) { return glyphs[layer]; }
  std::map<std::string, CGlyphInfo>& All() { return glyphs; }

  // Shows the current layer's glyph (the page glyph when a new page
  // follows) unless one is shown; Hide puts it back and forgets it.
  void Show(bool page);
  void Hide();

 private:
  CGraphicsCore& graphics;
  CMessageLayerRegistry& registry;
  std::map<std::string, CGlyphInfo> glyphs;
  std::string shownGlyph;
  // Where the shown glyph hangs: the layer it was shown for, and whether
  // it was taken out of the tree to follow that layer's text. Hiding uses
  // these, not the current layer, which chgmsg may have changed since.
  std::string shownGlyphLayer;
  CCorvaneLayerPtr homingGlyph;
};

}  // namespace corvane

/*
 * Shows and hides the click-wait glyph of a message layer. Show records the glyph's path and the
 * layer it was shown for, and Hide uses those records. A non-homing glyph is only made visible. A
 * homing glyph is moved, taken out of both tree generations, kept in homingGlyph and attached to
 * the text renderer.
 */
#include "engine/click_glyphs.h"

#include <memory>

#include "engine/glyph_holder.h"
#include "screen/graphics_core.h"

namespace corvane {

void CClickGlyphs::Show(bool page) {
  // Only one glyph is shown at a time; further Show calls are ignored until Hide clears
  // shownGlyph.
  if (!shownGlyph.empty()) return;
  const std::string& current = registry.CurrentName();
  // For a layer that has no settings yet, operator[] inserts the defaults, which have no layer, so
  // nothing is shown.
  const CGlyphInfo& info = glyphs[current];
  const bool has = page ? info.hasRpLayer : info.hasLayer;
  const std::string& path = page ? info.rpLayer : info.layer;
  if (!has || path.empty()) return;
  // The glyph is recorded before the lookup, so if the node is missing, Hide only clears these
  // names.
  shownGlyph = path;
  shownGlyphLayer = current;
  const CCorvaneLayerPtr& root = graphics.Root();
  CCorvaneLayerPtr node;
  if (!root || root->FindLayer(path, node) || !node) return;
  if (!info.homing) {
    node->SetVisible(true);
    return;
  }
  node->SetLeft(page ? info.rpX : info.x);
  node->SetTop(page ? info.rpY : info.y);
  node->SetVisible(true);
  // The glyph leaves both generations of the tree, so that it is not also
  // drawn where it was defined until the next transition.
  root->SetChild(path, nullptr);
  root->SetFrontChild(path, nullptr);
  homingGlyph = node;
  registry.Current().Attach(std::make_shared<CGlyphHolder>(node));
}

void CClickGlyphs::Hide() {
  if (shownGlyph.empty()) return;
  const CCorvaneLayerPtr& root = graphics.Root();
  if (homingGlyph) {
    homingGlyph->SetVisible(false);
    if (CTextRenderer* renderer = registry.Find(shownGlyphLayer)) renderer->Attach(nullptr);
    if (root) {
      // The glyph goes back into both generations at the same path it was taken from.
      root->SetChild(shownGlyph, homingGlyph);
      root->SetFrontChild(shownGlyph, homingGlyph);
    }
    homingGlyph.reset();
  } else {
    CCorvaneLayerPtr node;
    if (root && !root->FindLayer(shownGlyph, node) && node) node->SetVisible(false);
  }
  shownGlyph.clear();
  shownGlyphLayer.clear();
}

}  // namespace corvane

#include "engine/message_layers.h"

#include "engine/glyph_holder.h"
#include "screen/graphics_core.h"
#include "text/font_renderer.h"
#include "text/linkable_text_renderer.h"
#include "text/standard_fonts.h"

namespace corvane {

CMessageLayers::CMessageLayers(CGraphicsCore& graphics, std::shared_ptr<CFileFactory> files, int charset)
    : graphics(graphics), files(std::move(files)), charset(charset) {
  // The default face is script text like any face a game names.
  defaultFont.face = defaultFont.rubyface = DefaultFace(charset);
  Select("backlog");
  Select("");
  FontStack("");
  FontStack("backlog");
  current = "";
}

CMessageLayers::~CMessageLayers() {
  for (const auto& [name, entry] : layers) graphics.MessageLayerObjects().erase(name);
}

bool CMessageLayers::SetLayered(const std::string& name, bool layered) {
  CLayerEntry& entry = Select(name);
  if (entry.layered == layered) return false;
  const CCorvaneLayerPtr& root = graphics.Root();
  if (layered) {
    if (!root || !IsValidLayerPath(name)) return true;
    // The renderer is the node's only holder for both generations: text is
    // typed on screen at once, not prepared for the next transition.
    entry.node = CCorvaneLayer::MakeWrapped(entry.renderer);
    entry.node->SetImmediate(true);
    root->SetChild(name, entry.node);
    graphics.MessageLayerObjects().erase(name);
  } else {
    CDisplayNodePtr found;
    if (root && !root->FindChild(name, found) && found == entry.node) root->SetChild(name, nullptr);
    entry.node.reset();
    graphics.MessageLayerObjects()[name] = entry.renderer;
  }
  entry.layered = layered;
  return false;
}

std::vector<std::string> CMessageLayers::LayeredNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : layers)
    if (entry.layered) names.push_back(name);
  return names;
}

std::shared_ptr<CTextRenderer> CMessageLayers::MakeRenderer() {
  auto glyphs = std::make_shared<CFontRenderer>(MakeStandardFonts(files, graphics.SharedLoaders()),
                                                graphics.SharedSurfaceFactory());
  auto renderer = std::make_shared<CLinkableTextRenderer>(glyphs, graphics.SharedLayerFactory(),
                                                          graphics.SharedSurfaceFactory());
  renderer->SetCharset(charset);
  return renderer;
}

CMessageLayers::CLayerEntry& CMessageLayers::Select(const std::string& name) {
  auto it = layers.find(name);
  if (it != layers.end()) return it->second;
  CLayerEntry& entry = layers[name];
  entry.renderer = MakeRenderer();
  graphics.MessageLayerObjects()[name] = entry.renderer;
  return entry;
}

CTextRenderer* CMessageLayers::Find(const std::string& name) {
  auto it = layers.find(name);
  return it == layers.end() ? nullptr : it->second.renderer.get();
}

CMessageLayers::CFontStack& CMessageLayers::FontStack(const std::string& name) {
  auto it = fontStacks.find(name);
  if (it != fontStacks.end()) return it->second;
  CFontStack& stack = fontStacks[name];
  stack.push_back(defaultFont);
  Select(name).renderer->SetProperty(defaultFont);
  pages[name].fontStack = stack;
  return stack;
}

void CMessageLayers::ApplyTopFont(const std::string& name) {
  CFontStack& stack = FontStack(name);
  Select(name).renderer->SetProperty(stack.back());
}

CMessageLayers::CTweenList& CMessageLayers::Recipes(const std::string& type, const std::string& layer) {
  return recipes[layer][type];
}

bool CMessageLayers::IsTextComplete() {
  CTextRenderer* renderer = Find(current);
  return !renderer || renderer->IsTypingDone();
}

void CMessageLayers::ShowRestOfText() {
  if (CTextRenderer* renderer = Find(current)) renderer->FinishTweens();
}

bool CMessageLayers::AreEffectsFinished() {
  CTextRenderer* renderer = Find(current);
  return !renderer || (renderer->IsTypingDone() && renderer->IsClearDone());
}

void CMessageLayers::RunEffects(EMessageEffect which, bool skipping) {
  CTextRenderer& renderer = Current();
  static const CTweenList kNone;
  switch (which) {
    case kEffectIn:
      renderer.StartTweens(skipping ? kNone : Recipes("in", current), true);
      break;
    case kEffectShow:
      renderer.FinishTweensAndRelayout();
      renderer.StartTweens(skipping ? kNone : Recipes("show", current), false);
      break;
    case kEffectHide:
      renderer.FinishTweensAndRelayout();
      renderer.StartTweens(skipping ? kNone : Recipes("hide", current), false);
      break;
    case kEffectOut:
      renderer.ClearPage(skipping ? kNone : Recipes("out", current));
      break;
  }
}

void CMessageLayers::ShowClickGlyph(bool page) {
  if (!shownGlyph.empty()) return;
  const CGlyphInfo& info = glyphs[current];
  const bool has = page ? info.hasRpLayer : info.hasLayer;
  const std::string& path = page ? info.rpLayer : info.layer;
  if (!has || path.empty()) return;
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
  Current().Attach(std::make_shared<CGlyphHolder>(node));
}

void CMessageLayers::HideClickGlyph() {
  if (shownGlyph.empty()) return;
  const CCorvaneLayerPtr& root = graphics.Root();
  if (homingGlyph) {
    homingGlyph->SetVisible(false);
    if (CTextRenderer* renderer = Find(shownGlyphLayer)) renderer->Attach(nullptr);
    if (root) {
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

void CMessageLayers::SetMessagesVisible(bool visible) {
  for (auto& [name, entry] : layers) entry.renderer->SetVisible(visible);
}

}  // namespace corvane

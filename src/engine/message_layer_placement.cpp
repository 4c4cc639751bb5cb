#include "engine/message_layer_placement.h"

#include "screen/graphics_core.h"

namespace corvane {

bool CMessageLayerPlacement::SetLayered(const std::string& name, bool layered) {
  CMessageLayerEntry& entry = registry.Select(name);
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

std::vector<std::string> CMessageLayerPlacement::LayeredNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : registry.Layers())
    if (entry.layered) names.push_back(name);
  return names;
}

}  // namespace corvane

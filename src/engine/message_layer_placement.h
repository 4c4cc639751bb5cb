#pragma once
// Message layers in the layer tree: a layered message layer is wrapped in a
// node at the path of its name and drawn, moved and faded like any layer
// there; taken out again, it is drawn over the tree.
#include <string>
#include <vector>

#include "engine/message_layer_registry.h"

namespace corvane {

class CGraphicsCore;

class CMessageLayerPlacement {
 public:
  CMessageLayerPlacement(CGraphicsCore& graphics, CMessageLayerRegistry& registry)
      : graphics(graphics), registry(registry) {}

  // Places the layer (made when missing) or takes it out. A name that is no
  // layer path cannot be placed and stays over the tree; returns true then.
  bool SetLayered(const std::string& name, bool layered);
  // The names of the layers placed in the tree, in name order.
  std::vector<std::string> LayeredNames() const;

 private:
  CGraphicsCore& graphics;
  CMessageLayerRegistry& registry;
};

}  // namespace corvane

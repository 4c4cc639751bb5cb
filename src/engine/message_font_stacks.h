#pragma once
// The font stack of each message layer and the default font that fontinit
// restores. A stack's last entry is its layer's current style; a layer gets
// its stack, [default font], the first time one is asked for, and its page
// record begins with it.
#include <deque>
#include <map>
#include <string>

#include "engine/message_layer_registry.h"
#include "engine/page_records.h"
#include "text/font_property.h"

namespace corvane {

class CMessageFontStacks {
 public:
  using CFontStack = std::deque<CFontProperty>;

  // The default face is in the game's charset, as script text is.
  CMessageFontStacks(CMessageLayerRegistry& registry, CPageRecords& pages, int charset);

  CFontProperty& DefaultFont() { return defaultFont; }
  // The layer's stack; a layer without one gets [default font], and its
  // renderer (made when missing) the default style.
  CFontStack& Of(const std::string& layer);
  bool Has(const std::string& layer) const { return stacks.count(layer) != 0; }
  // Makes the last entry of the layer's stack its renderer's style.
  void ApplyTop(const std::string& layer);

 private:
  CMessageLayerRegistry& registry;
  CPageRecords& pages;
  CFontProperty defaultFont;
  std::map<std::string, CFontStack> stacks;
};

}  // namespace corvane

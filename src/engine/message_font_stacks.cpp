/*
 * Creates each message layer's font stack lazily from the default font, keeping the renderer's
 * style and the page record in step.
 */
#include "engine/message_font_stacks.h"

namespace corvane {

CMessageFontStacks::CMessageFontStacks(CMessageLayerRegistry& registry, CPageRecords& pages, int charset)
    : registry(registry), pages(pages) {
  defaultFont.face = defaultFont.rubyface = DefaultFace(charset);
}

CMessageFontStacks::CFontStack& CMessageFontStacks::Of(const std::string& layer) {
  auto it = stacks.find(layer);
  if (it != stacks.end()) return it->second;
  // A new stack is [default font]; its renderer gets that style and the layer's page record starts
  // from a copy of it.
  CFontStack& stack = stacks[layer];
  stack.push_back(defaultFont);
  registry.Select(layer).renderer->SetProperty(defaultFont);
  pages.Page(layer).fontStack = stack;
  return stack;
}

void CMessageFontStacks::ApplyTop(const std::string& layer) {
  CFontStack& stack = Of(layer);
  registry.Select(layer).renderer->SetProperty(stack.back());
}

}  // namespace corvane

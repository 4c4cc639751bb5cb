/*
 * Redraws one message layer's page by rerunning its recorded tags on it as internal blocks, then
 * restores the current layer, the ruby state and the font stack it changed.
 */
#include "engine/page_rebuild.h"

#include "engine/corvane.h"

namespace corvane {

void RebuildPage(CCorvane& engine, const std::string& layer) {
  CMessageLayers& messages = engine.Messages();
  if (!messages.Has(layer)) return;
  // The tags work on the current layer and the shared ruby state; both go
  // back to what the scenario had.
  const std::string current = messages.CurrentLayerName();
  const bool inRuby = messages.Ruby().inRuby;
  const std::string rubyBase = messages.Ruby().rubyBase;
  const std::string rubyText = messages.Ruby().rubyText;
  // The stack is copied because font tags rerun below change the live one; the record is copied so
  // that the loop runs over a fixed list.
  const CMessageLayers::CFontStack stack = messages.FontStack(layer);
  const CMessageLayers::CPageRecord page = messages.Page(layer);

  messages.SetCurrent(layer);
  messages.Ruby().inRuby = false;
  CTextRenderer& renderer = messages.Current();
  renderer.ClearPage();
  if (!page.fontStack.empty()) {
    messages.FontStack(layer) = page.fontStack;
    messages.ApplyTopFont(layer);
  }
  if (page.pageSetting) engine.ExecuteBlock(*page.pageSetting, true);
  for (const CScriptBlock& block : page.tags) engine.ExecuteBlock(block, true);
  renderer.FinishTweensAndRelayout();
  // Starting an empty tween list after finishing shows the whole page at once.
  renderer.StartTweens({}, true);

  messages.FontStack(layer) = stack;
  messages.ApplyTopFont(layer);
  messages.SetCurrent(current);
  messages.Ruby().inRuby = inRuby;
  messages.Ruby().rubyBase = rubyBase;
  messages.Ruby().rubyText = rubyText;
}

}  // namespace corvane

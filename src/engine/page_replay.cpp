#include "engine/page_replay.h"

#include <deque>

#include "engine/corvane.h"
#include "engine/restricted_dispatch.h"

namespace corvane {

void ReplayPageTags(CCorvane& engine, const std::vector<CScriptBlock>& tags, std::vector<CScriptBlock>* kept) {
  // A page that no longer fits (other fonts now, a resized layer) would
  // queue a new page on the caret: the script's queue stays as it was.
  const std::deque<CScriptBlock> queued = engine.Caret().pending;
  for (const CScriptBlock& block : tags) {
    if (!IsReplayable(EReplayRecord::kPage, block, engine.Tags(), engine.Charset())) continue;
    if (kept) kept->push_back(block);
    engine.ReplayBlock(block);
  }
  engine.Caret().pending = queued;
}

void RebuildPage(CCorvane& engine, const std::string& layer) {
  CMessageLayers& messages = engine.Messages();
  if (!messages.Has(layer)) return;
  // The tags work on the current layer and the shared ruby state; both go
  // back to what the scenario had.
  const std::string current = messages.CurrentLayerName();
  const bool inRuby = messages.Ruby().inRuby;
  const std::string rubyBase = messages.Ruby().rubyBase;
  const std::string rubyText = messages.Ruby().rubyText;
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
  if (page.pageSetting) engine.ReplayBlock(*page.pageSetting);
  ReplayPageTags(engine, page.tags, nullptr);
  renderer.FinishTweensAndRelayout();
  renderer.StartTweens({}, true);

  messages.FontStack(layer) = stack;
  messages.ApplyTopFont(layer);
  messages.SetCurrent(current);
  messages.Ruby().inRuby = inRuby;
  messages.Ruby().rubyBase = rubyBase;
  messages.Ruby().rubyText = rubyText;
}

}  // namespace corvane

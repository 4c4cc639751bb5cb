#include "engine/backlog_view.h"

#include "engine/corvane.h"
#include "engine/message_layers.h"
#include "engine/page_replay.h"

namespace corvane {

CBacklogView::CBacklogView(CCorvane& engine, std::shared_ptr<CBackLog> pages, std::weak_ptr<CMessageLayers> messages)
    : engine(engine), pages(std::move(pages)), messages(std::move(messages)) {}

bool CBacklogView::Open() {
  std::shared_ptr<CMessageLayers> layers = messages.lock();
  if (!layers) return true;
  auto it = layers->Layers().find(layer);
  if (it == layers->Layers().end()) return true;
  return pages->Open(it->second.renderer);
}

void CBacklogView::Reveal() {
  // Opening hides every message layer; the backlog's own must show.
  std::shared_ptr<CMessageLayers> layers = messages.lock();
  if (!layers) return;
  if (CTextRenderer* renderer = layers->Find(layer)) renderer->SetVisible(true);
}

void CBacklogView::Close() {
  const bool wasOpen = pages->IsOpen();
  pages->Close();
  std::shared_ptr<CMessageLayers> layers = messages.lock();
  // A backlog shown in a layer the scenario writes to wiped that layer's
  // page; the scenario gets it back from its record.
  if (wasOpen && layers && layers->Has(layer) && !layers->Page(layer).tags.empty()) RebuildPage(engine, layer);
}

void CBacklogView::Older() { pages->Scroll(true, false); }

void CBacklogView::Newer() { pages->Scroll(false, true); }

bool CBacklogView::IsNewestShown() { return !pages->IsOpen() || pages->Current() + 1 >= pages->PageCount(); }

std::string CBacklogView::ExtraLayer() {
  std::shared_ptr<CMessageLayers> layers = messages.lock();
  if (!layers) return std::string();
  auto it = icons.find(layers->CurrentLayerName());
  return it != icons.end() && it->second.enabled ? it->second.layer : std::string();
}

}  // namespace corvane

#include "engine/backlog_voice_links.h"

#include "engine/corvane.h"
#include "text/linkable_text_renderer.h"

namespace corvane {

void CBacklogVoiceLinks::BeginVoiceLink(CTextRenderer& renderer, const CScriptBlock& voice) {
  auto* links = dynamic_cast<CLinkableTextRenderer*>(&renderer);
  if (!links) return;
  CCorvane* owner = &engine;
  // The renderer owns the link and its action, so it outlives the action.
  links->BeginLink([owner, links, voice] {
    owner->ExecuteBlock(voice, true);
    links->EnableLinks();
  });
}

void CBacklogVoiceLinks::EndVoiceLink(CTextRenderer& renderer) {
  if (auto* links = dynamic_cast<CLinkableTextRenderer*>(&renderer)) links->EndLink();
}

}  // namespace corvane

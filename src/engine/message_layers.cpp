/*
 * Builds the message-layer parts and answers the waits' questions about the current layer,
 * creating that layer only where a renderer must act.
 */
#include "engine/message_layers.h"

namespace corvane {

CMessageLayers::CMessageLayers(CGraphicsCore& graphics, std::shared_ptr<CFileFactory> files, int charset)
    : registry(graphics, std::move(files), charset),
      fonts(registry, pages, charset),
      placement(graphics, registry),
      glyphs(graphics, registry) {
  registry.Select("backlog");
  registry.Select("");
  // Gives both layers their [default font] stack and the default renderer style.
  fonts.Of("");
  fonts.Of("backlog");
  registry.SetCurrent("");
}

bool CMessageLayers::IsTextComplete() {
  // With no layer of the current name the text counts as complete; Find creates nothing.
  CTextRenderer* renderer = registry.Find(registry.CurrentName());
  return !renderer || renderer->IsTypingDone();
}

void CMessageLayers::ShowRestOfText() {
  if (CTextRenderer* renderer = registry.Find(registry.CurrentName())) renderer->FinishTweens();
}

bool CMessageLayers::AreEffectsFinished() {
  CTextRenderer* renderer = registry.Find(registry.CurrentName());
  return !renderer || (renderer->IsTypingDone() && renderer->IsClearDone());
}

void CMessageLayers::RunEffects(EMessageEffect which, bool skipping) {
  const std::string& current = registry.CurrentName();
  CTextRenderer& renderer = registry.Current();
  // Skipping starts this empty list, so no recipe tween plays.
  static const CTweenList kNone;
  switch (which) {
    case kEffectIn:
      // Recipes.Of creates an empty list for a type the layer has none of.
      renderer.StartTweens(skipping ? kNone : recipes.Of("in", current), true);
      break;
    case kEffectShow:
      // Running tweens end and the layout is redone before the show recipe starts.
      renderer.FinishTweensAndRelayout();
      renderer.StartTweens(skipping ? kNone : recipes.Of("show", current), false);
      break;
    case kEffectHide:
      renderer.FinishTweensAndRelayout();
      renderer.StartTweens(skipping ? kNone : recipes.Of("hide", current), false);
      break;
    case kEffectOut:
      renderer.ClearPage(skipping ? kNone : recipes.Of("out", current));
      break;
  }
}

}  // namespace corvane

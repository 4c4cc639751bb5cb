/*
 * Runs one in-game text entry into a message layer that is held only weakly. StartInput binds the
 * layer, and each event rebuilds the whole page through Redraw, which also moves the system's
 * candidate window. Enter sets finished, and from then on HandleEvent and Redraw do nothing until
 * StartInput or StopInput. If the layer is destroyed, events go unhandled.
 */
#include "widgets/ime.h"

#include "base/charset.h"
#include "text/text_tween_info.h"
#include "widgets/line_edit.h"
#include "widgets/typed_text.h"

namespace corvane {

void CIme::StartInput(std::shared_ptr<CTextRenderer> target, int32_t, int32_t, const std::string& initial) {
  // Also clears finished, so a finished input can be started again.
  StopInput();
  renderer = target;
  text = initial;
  Redraw();
}

void CIme::StopInput() {
  renderer.reset();
  finished = false;
  text.clear();
  composition.clear();
  candidates.clear();
}

void CIme::Redraw() {
  std::shared_ptr<CTextRenderer> target = renderer.lock();
  if (!target || finished) return;
  // onChange hears only the committed text, never the composition, on every redraw including the
  // first from StartInput.
  if (onChange) onChange(text);
  target->ClearPage();
  target->Print(text);
  CTextRenderer::CProperty property = target->GetProperty();
  // The style is saved so that only the composition is underlined.
  const int32_t style = property.style;
  property.style |= kTextStyleUnderline;
  target->SetProperty(property);
  target->Print(composition);
  property.style = style;
  target->SetProperty(property);
  if (candidates.empty()) {
    target->Print("_");
  } else {
    target->NewLine();
    for (const std::string& candidate : candidates)
      target->Print(candidate == composition ? "[" + candidate + "] " : candidate + " ");
  }
  // Shown at once: what the player types is not typed out again.
  target->StartTweens({}, true);
  PlaceSystemWindow(*target);
}

void CIme::PlaceSystemWindow(CTextRenderer& target) {
  const CTextRenderer::CProperty& property = target.GetProperty();
  const CPoint topLeft = input.GameToClient(property.left, property.top);
  // The rect's height is the height used so far, so it grows as the shown lines do.
  const CPoint bottomRight =
      input.GameToClient(property.left + property.width, property.top + target.GetUsedHeight());
  input.SetTextInputRect(topLeft.GetX(), topLeft.GetY(), bottomRight.GetX() - topLeft.GetX(),
                         bottomRight.GetY() - topLeft.GetY());
}

bool CIme::HandleEvent(const CTextInputEvent& event, bool& dropped) {
  if (renderer.expired() || finished) return true;
  switch (event.kind) {
    case CTextInputEvent::EKind::Key:
      if (event.key == kKeyBackspace) {
        // A throwaway editor: SetText leaves its caret at the end, and Backspace then removes the
        // last whole character. On empty text nothing changes, but the page is still redrawn.
        CLineEdit edit(charset, text.size());
        edit.SetText(text);
        edit.Backspace();
        text = edit.Text();
        Redraw();
      } else if (event.key == kKeyEnter) {
        if (onChange) onChange(text);
        // The finish action may release this object later in the frame,
        // never now: it is only put on the deferred-release list.
        finished = true;
        if (onFinish) onFinish();
      } else {
        return true;
      }
      return false;
    case CTextInputEvent::EKind::Text: {
      std::string typed;
      if (TypedTextToGame(event.text, charset, typed)) dropped = true;
      text += typed;
      // Committed text ends the composition and the candidate list.
      composition.clear();
      candidates.clear();
      Redraw();
      return false;
    }
    case CTextInputEvent::EKind::Compose:
      if (TypedTextToGame(event.text, charset, composition)) dropped = true;
      // An empty composition ends the candidate list.
      if (composition.empty()) candidates.clear();
      Redraw();
      return false;
    case CTextInputEvent::EKind::Candidates: {
      // An empty list is consumed without changing anything.
      if (event.candidates.empty()) return false;
      composition.clear();
      candidates.clear();
      for (size_t i = 0; i < event.candidates.size(); ++i) {
        std::string candidate;
        if (TypedTextToGame(event.candidates[i], charset, candidate)) dropped = true;
        // The candidate at the selected index becomes the composition. An index outside the list,
        // such as -1, leaves the composition empty.
        if (static_cast<int32_t>(i) == event.selected) composition = candidate;
        candidates.push_back(std::move(candidate));
      }
      Redraw();
      return false;
    }
  }
  return true;
}

}  // namespace corvane

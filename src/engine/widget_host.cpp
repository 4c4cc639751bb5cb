/*
 * Hosts the engine's text widgets: one IME, one text field and a dialog made on first use, whose
 * views sit in the graphics core's client overlays under two fixed names. Each frame, Pump feeds
 * typed events to the one widget that takes them, polls the dialog with the mouse, removes the
 * closed dialog's view and places the field again after the screen transform changed. Released
 * widgets wait in the deferred list until ReleaseDeferred or Cancel, and each change ends with
 * UpdateTextInput so the system's text input follows the widgets.
 */
#include "engine/widget_host.h"

namespace corvane {

CWidgetHost::~CWidgetHost() { Cancel(); }

bool CWidgetHost::IsBusy() const {
  return (ime && ime->IsRunning()) || textField || (dialog && dialog->IsShown());
}

bool CWidgetHost::PlaceTextField() {
  if (!textField) return true;
  const CMatrix2D& screen = graphics.ScreenMatrix();
  // Game to client pixels: a uniform scale, then the letterbox offset.
  const float scale = screen.m00;
  const auto truncated = [](double v) { return static_cast<int32_t>(v); };
  // Recorded before Place, so Pump does not retry a placement that failed until the screen
  // transform changes again.
  fieldPlacedBy = screen;
  // Only x and y get the offset, and each value is cut toward zero: game x 100 at scale 1.5 with
  // m02 40 gives client x 190.
  if (textField->Place(truncated(textFieldRect.GetX() * static_cast<double>(scale) + screen.m02),
                       truncated(textFieldRect.GetY() * static_cast<double>(scale) + screen.m12),
                       truncated(textFieldRect.GetWidth() * static_cast<double>(scale)),
                       truncated(textFieldRect.GetHeight() * static_cast<double>(scale)), ""))
    return true;
  // The view goes up only for a field that was placed.
  graphics.ClientOverlays()[kFieldView] = textField->View();
  UpdateTextInput();
  return false;
}

void CWidgetHost::UpdateTextInput() {
  input.SetTextInput((ime && ime->IsRunning()) || textField || (dialog && dialog->TakesText()));
}

void CWidgetHost::ReleaseInput() {
  // Moved, not destroyed: this may run inside the widgets' own callbacks, so they stay alive in
  // deferred until ReleaseDeferred or Cancel.
  if (ime) deferred.push_back(std::move(ime));
  if (textField) deferred.push_back(std::move(textField));
  ime.reset();
  textField.reset();
  graphics.ClientOverlays().erase(kFieldView);
  UpdateTextInput();
}

CDialog& CWidgetHost::Dialog(const CWidgetKit& kit) {
  if (!dialog) dialog = std::make_unique<CDialog>(kit, input);
  return *dialog;
}

void CWidgetHost::ShowDialogView() {
  if (dialog) graphics.ClientOverlays()[kDialogView] = dialog->View();
  UpdateTextInput();
}

void CWidgetHost::Pump(uint64_t now, const std::function<void()>& dropped) {
  std::vector<CTextInputEvent> events = input.TakeTextEvents();
  for (const CTextInputEvent& event : events) {
    bool left = false;
    const bool isKey = event.kind == CTextInputEvent::EKind::Key;
    if (CDialog* shown = ShownDialog()) {
      shown->HandleEvent(event, now, left);
      // The key that answered the dialog ends nothing else.
      if (!shown->IsShown() && isKey) input.SwallowPress(event.key);
    } else if (textField) {
      // The local owner keeps the field alive through its own handler even if that handler
      // releases or cancels it; a null member afterwards means the field finished.
      std::shared_ptr<CTextField> field = textField;
      field->HandleEvent(event, now, left);
      if (!textField && isKey) input.SwallowPress(event.key);
    } else if (ime && ime->IsRunning()) {
      std::shared_ptr<CIme> running = ime;
      running->HandleEvent(event, left);
      if (!running->IsRunning() && isKey) input.SwallowPress(event.key);
    }
    if (left && dropped) dropped();
  }
  if (dialog && dialog->IsShown()) {
    IInputSource* source = input.Source();
    if (source) {
      // With swapped buttons the right button is the primary click, and a press counts only while
      // the window is in the foreground.
      const int32_t button = source->AreButtonsSwapped() ? kKeyRightButton : kKeyLeftButton;
      dialog->Poll(source->IsForeground() && source->IsKeyDown(button), source->GetClientPointer());
    }
  }
  // Runs after the events, so a dialog closed by a key this frame loses its view in the same
  // frame.
  if (!dialog || !dialog->IsShown()) graphics.ClientOverlays().erase(kDialogView);
  // A window resized or switched to full screen: the field follows its
  // rectangle on the game screen and keeps its text.
  if (textField && !graphics.ScreenMatrix().Equals(fieldPlacedBy)) PlaceTextField();
  UpdateTextInput();
}

void CWidgetHost::Cancel() {
  ime.reset();
  textField.reset();
  if (dialog) dialog->Close();
  answerVariable.reset();
  textVariable.reset();
  textLimit = 0;
  // Unlike ReleaseInput, this destroys the released widgets at once.
  deferred.clear();
  graphics.ClientOverlays().erase(kFieldView);
  graphics.ClientOverlays().erase(kDialogView);
  UpdateTextInput();
}

}  // namespace corvane

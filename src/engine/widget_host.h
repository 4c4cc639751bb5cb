#pragma once
// The engine's text input widgets: the in-game input method and the text
// field of ime, the dialog of dialog, what their answers go to, and the
// deferred-release list that finished ones wait on (they are not destroyed
// from inside their own callbacks, but at the start of the next frame).
// Each frame it hands the typed events to the one widget that takes them,
// lets the dialog see the mouse, and places the text field again when the
// screen fit changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/rect.h"
#include "input/input.h"
#include "screen/graphics_core.h"
#include "widgets/dialog.h"
#include "widgets/ime.h"
#include "widgets/text_field.h"

namespace corvane {

class CWidgetHost {
 public:
  // Names of the widgets' views among the graphics core's client overlays;
  // the dialog's sorts after the field's and so is drawn over it.
  static constexpr const char* kFieldView = "widget.1.textfield";
  static constexpr const char* kDialogView = "widget.2.dialog";

  CWidgetHost(CInput& input, CGraphicsCore& graphics) : input(input), graphics(graphics) {}
  ~CWidgetHost();
  CWidgetHost(const CWidgetHost&) = delete;
  CWidgetHost& operator=(const CWidgetHost&) = delete;

  // An ime input or a dialog is running: a second one would lose its state.
  bool IsBusy() const;

  // ---- ime ----
  std::shared_ptr<CIme>& Ime() { return ime; }
  std::shared_ptr<CTextField>& TextField() { return textField; }
  // The field's rectangle in game pixels, placed by the screen fit.
  CRect& TextFieldRect() { return textFieldRect; }
  // Places the text field at its rectangle by the current screen fit (text
  // "" keeps its text) and shows it; true when it cannot be made.
  bool PlaceTextField();
  // The finish action's release: the IME and the field go on the
  // deferred-release list and the field's view is taken down.
  void ReleaseInput();

  // ---- dialog ----
  // Made on first use, kept for the engine's lifetime and reused.
  CDialog& Dialog(const CWidgetKit& kit);
  CDialog* ShownDialog() { return dialog && dialog->IsShown() ? dialog.get() : nullptr; }
  void ShowDialogView();
  // What the answer goes to.
  std::optional<std::string> answerVariable;
  std::optional<std::string> textVariable;
  int32_t textLimit = 0;

  // ---- every frame ----
  // The system's text input is on exactly while the IME runs, a field is
  // there or a dialog shows an edit box. Called after each change.
  void UpdateTextInput();
  // Destroys what was released during the previous frame.
  void ReleaseDeferred() { deferred.clear(); }
  // Typed events to the widget that takes them (the dialog, else the field,
  // else the IME; nobody: dropped), the mouse to the dialog, the field to
  // its rectangle. dropped is called when typed characters were left out.
  void Pump(uint64_t now, const std::function<void()>& dropped);
  // A reset: every widget stops, nothing they left half-done is restored.
  void Cancel();

 private:
  CInput& input;
  CGraphicsCore& graphics;
  std::shared_ptr<CIme> ime;
  std::shared_ptr<CTextField> textField;
  CRect textFieldRect;
  // The screen transform the field was last placed by.
  CMatrix2D fieldPlacedBy;
  std::unique_ptr<CDialog> dialog;
  std::vector<std::shared_ptr<void>> deferred;
};

}  // namespace corvane

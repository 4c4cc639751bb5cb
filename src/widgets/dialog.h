#pragma once
// A small window over the game with a message or an edit box and an OK
// button, or OK and Cancel, drawn by the engine in client pixels (sizes as
// a system dialog has them). It reads typed events and the mouse itself:
// Tab moves the focus (edit, OK, Cancel), Enter answers 1 once more than
// 500 ms have passed since it appeared, Esc answers 0, a click on a button
// (pressed and released on it) or Space on a focused button answers with
// that button. The frame loop keeps running and drawing while it waits.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/rect.h"
#include "input/input.h"
#include "widgets/line_edit.h"
#include "widgets/widget_canvas.h"
#include "widgets/widget_kit.h"

namespace corvane {

class CDialog {
 public:
  using COnResult = std::function<void(int32_t answer, const std::string& text)>;
  // Control ids, which the focus goes by.
  static constexpr int32_t kEditId = 100;
  static constexpr int32_t kOkId = 101;
  static constexpr int32_t kCancelId = 102;
  static constexpr uint64_t kEnterGuardMs = 500;
  // The edit box holds at most this many bytes.
  static constexpr size_t kMaxTextBytes = 1023;
  // The caption bar above the client area.
  static constexpr int32_t kCaptionHeight = 24;

  CDialog(CWidgetKit kit, CInput& input) : kit(std::move(kit)), input(input), edit(this->kit.Charset(), kMaxTextBytes) {}
  ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Shows the dialog centred in a parent client area of the given size, at
  // time now. message lines are separated by line feeds (or the two
  // characters \ and n, which a script can write). True when the dialog
  // cannot be made (it is not shown then).
  bool Show(int32_t parentWidth, int32_t parentHeight, const std::string& title, const std::string& message,
            bool withCancel, bool withInput, COnResult onResult, uint64_t now);
  // Takes the dialog down without an answer.
  void Close();
  bool IsShown() const { return shown; }
  // Shown with an edit box, which takes text.
  bool TakesText() const { return shown && hasInput; }

  // One typed event at time now; false when handled. dropped is set when
  // typed characters were left out.
  bool HandleEvent(const CTextInputEvent& event, uint64_t now, bool& dropped);
  // The left button's state and the pointer (client pixels) this frame.
  void Poll(bool leftDown, const CPoint& pointer);

  int32_t Focus() const { return focus; }
  // Client area and controls in client pixels.
  CRect ClientRect() const { return CRect(left, top, clientWidth, clientHeight, true); }
  CRect ControlRect(int32_t id) const;
  const std::string& EditText() const { return edit.Text(); }
  std::shared_ptr<IDisplayObject> View() const { return canvas; }

 private:
  void Answer(int32_t answer);
  void Command(int32_t id);
  int32_t ControlAt(const CPoint& pointer) const;
  void Rebuild();

  CWidgetKit kit;
  CInput& input;
  COnResult onResult;
  bool shown = false;
  bool hasCancel = false;
  bool hasInput = false;
  uint64_t shownTime = 0;
  std::string title;
  std::vector<std::string> lines;
  CLineEdit edit;
  int32_t focus = kOkId;
  int32_t left = 0;
  int32_t top = 0;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool editScrollBars = false;
  bool wasDown = false;
  int32_t pressedOn = 0;
  std::shared_ptr<CWidgetCanvas> canvas = std::make_shared<CWidgetCanvas>();
};

// The message split into lines: at line feeds, and at \ followed by n where
// \ starts a character.
std::vector<std::string> DialogLines(const std::string& message, int charset);

}  // namespace corvane

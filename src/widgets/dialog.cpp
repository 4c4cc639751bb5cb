/*
 * Draws and runs a dialog box built from display parts on a shared canvas. Show sizes, centres and
 * resets the dialog. Rebuild then remakes every part from the current state, and each change to
 * focus or text calls it again. HandleEvent takes keyboard events and Poll takes the mouse once
 * per frame; both end in Answer. Answer closes the dialog before it calls the caller's callback.
 */
#include "widgets/dialog.h"

#include <algorithm>

#include "base/charset.h"
#include "text/text_tween_info.h"
#include "widgets/typed_text.h"

namespace corvane {
namespace {

constexpr uint32_t kFrameColour = 0x707070;
constexpr uint32_t kCaptionColour = 0xFFFFFF;
constexpr uint32_t kClientColour = 0xF0F0F0;
constexpr uint32_t kEditColour = 0xFFFFFF;
constexpr uint32_t kEditBorder = 0x7A7A7A;
constexpr uint32_t kButtonColour = 0xE1E1E1;
constexpr uint32_t kButtonBorder = 0xADADAD;
constexpr uint32_t kFocusBorder = 0x0078D7;
constexpr int32_t kTextColour = 0x000000;
// A 20-pixel system font: its line, leading included, is 20 pixels high.
constexpr int32_t kFontSize = 16;
constexpr int32_t kButtonWidth = 100;
constexpr int32_t kButtonHeight = 30;

}  // namespace

// Starts with one empty line, so an empty message gives one empty line and a trailing line feed
// gives an empty last line.
std::vector<std::string> DialogLines(const std::string& message, int charset) {
  std::vector<std::string> lines(1);
  const char* end = message.data() + message.size();
  for (size_t at = 0; at < message.size();) {
    const size_t length = CharLength(message.data() + at, end, charset);
    if (message[at] == '\n') {
      lines.emplace_back();
    } else if (length == 1 && message[at] == '\\' && at + 1 < message.size() && message[at + 1] == 'n') {
      lines.emplace_back();
      at += 2;
      continue;
    } else {
      lines.back().append(message, at, length);
    }
    at += length;
  }
  return lines;
}

CDialog::~CDialog() { Close(); }

bool CDialog::Show(int32_t parentWidth, int32_t parentHeight, const std::string& caption, const std::string& message,
                   bool withCancel, bool withInput, COnResult callback, uint64_t now) {
  // A dialog already up is replaced: Close runs first and onResult is overwritten, so the old
  // callback is never called.
  Close();
  onResult = std::move(callback);
  shownTime = now;
  title = caption;
  hasCancel = withCancel;
  hasInput = withInput;
  lines = DialogLines(message, kit.Charset());
  // With an edit box the width stays at 22 columns. Otherwise it grows with the longest line,
  // counted in bytes.
  int64_t columns = 22;
  if (!hasInput)
    for (const std::string& line : lines) columns = std::max<int64_t>(columns, static_cast<int64_t>(line.size()));
  // Ten pixels per column plus margins, and twenty per line plus room for the buttons. For
  // example, 22 columns and 3 lines give 240 by 120.
  int64_t width = columns * 10 + 20;
  int64_t height = static_cast<int64_t>(lines.size()) * 20 + 60;
  editScrollBars = false;
  // The box is clamped to the parent, so the centring below never goes negative.
  if (parentWidth < width) {
    width = parentWidth;
    editScrollBars = true;
  }
  if (parentHeight < height) {
    height = parentHeight;
    editScrollBars = true;
  }
  // A parent of no size leaves nothing to draw. Shown stays false because Close ran above, and
  // true reports the failure.
  if (width <= 0 || height <= 0) return true;
  clientWidth = static_cast<int32_t>(width);
  clientHeight = static_cast<int32_t>(height);
  left = (parentWidth - clientWidth) / 2;
  top = (parentHeight - clientHeight) / 2;
  // Each showing starts with an empty edit box.
  edit.SetText("");
  focus = hasInput ? kEditId : kOkId;
  // A button already held when the dialog appears is no press on it.
  wasDown = true;
  pressedOn = 0;
  shown = true;
  // Must come after shown is set: Rebuild only clears the parts while the dialog is hidden.
  Rebuild();
  // Puts the system's input method windows beside the edit box.
  if (hasInput) {
    const CRect box = ControlRect(kEditId);
    input.SetTextInputRect(box.GetX(), box.GetY(), box.GetWidth(), box.GetHeight());
  }
  return false;
}

void CDialog::Close() {
  if (!shown) return;
  shown = false;
  canvas->Parts().clear();
}

CRect CDialog::ControlRect(int32_t id) const {
  // The buttons sit 40 pixels above the client bottom. With Cancel, each button is centred in its
  // half of the width: at 240 wide, OK is at left + 10 and Cancel at left + 130. Alone, OK is
  // centred: left + 70.
  const int32_t buttonY = top + clientHeight - 40;
  switch (id) {
    case kEditId:
      return CRect(left + 10, top + 10, clientWidth - 20, clientHeight - 60, true);
    case kOkId:
      return CRect(left + (hasCancel ? (clientWidth / 2 - kButtonWidth) / 2 : (clientWidth - kButtonWidth) / 2),
                   buttonY, kButtonWidth, kButtonHeight, true);
    case kCancelId:
      // Without Cancel this gives the default CRect(). Rebuild skips it when its width is not
      // positive, and ControlAt when its width or height is not.
      if (!hasCancel) break;
      return CRect(left + clientWidth / 2 + (clientWidth / 2 - kButtonWidth) / 2, buttonY, kButtonWidth,
                   kButtonHeight, true);
    default:
      break;
  }
  return CRect();
}

int32_t CDialog::ControlAt(const CPoint& p) const {
  // Edges count as inside. The edit box is found even when there is no input; Poll decides whether
  // that matters.
  for (int32_t id : {kOkId, kCancelId, kEditId}) {
    const CRect r = ControlRect(id);
    if (r.GetWidth() > 0 && r.GetHeight() > 0 && p.GetX() >= r.GetX() && p.GetX() <= r.GetRight() &&
        p.GetY() >= r.GetY() && p.GetY() <= r.GetBottom())
      return id;
  }
  return 0;
}

void CDialog::Answer(int32_t answer) {
  // The whole text of the edit box: what was typed, or the message shown.
  std::string text;
  if (hasInput) {
    text = edit.Text();
  } else {
    for (const std::string& line : lines) text += line + "\r\n";
  }
  // A copy, because the callback may call Show again, which overwrites onResult while it is still
  // running.
  COnResult callback = onResult;
  Close();
  if (callback) callback(answer, text);
}

// OK answers 1 and Cancel answers 0. Cancel is ignored when there is no Cancel button, and any
// other id does nothing.
void CDialog::Command(int32_t id) {
  if (id == kOkId) Answer(1);
  if (id == kCancelId && hasCancel) Answer(0);
}

bool CDialog::HandleEvent(const CTextInputEvent& event, uint64_t now, bool& dropped) {
  if (!shown) return true;
  if (event.kind == CTextInputEvent::EKind::Key) {
    switch (event.key) {
      // The focus cycles edit, OK, Cancel, then edit again; without Cancel, OK goes straight back
      // to the edit box.
      case kKeyTab:
        if (focus == kEditId)
          focus = kOkId;
        else if (focus == kOkId)
          focus = hasCancel ? kCancelId : kEditId;
        else
          focus = kEditId;
        Rebuild();
        return false;
      case kKeyEnter:
        // An early Enter is still consumed but does not answer. Shown at 1000 ms, an Enter at 1400
        // is swallowed and one at 1501 answers 1.
        if (now > shownTime + kEnterGuardMs) Answer(1);
        return false;
      case kKeyEscape:
        Answer(0);
        return false;
      case kKeySpace:
        if (focus == kOkId || focus == kCancelId) {
          Command(focus);
          return false;
        }
        // Space with the edit box focused falls through, and the edit box leaves it unhandled.
        break;
      default:
        break;
    }
  }
  // The rest goes to the edit box while it has the focus and takes input.
  if (focus != kEditId || !hasInput) return true;
  switch (event.kind) {
    case CTextInputEvent::EKind::Text: {
      std::string typed;
      // Characters the character set lacks are left out; Insert keeps only the whole characters
      // that still fit in kMaxTextBytes.
      if (TypedTextToGame(event.text, kit.Charset(), typed)) dropped = true;
      edit.Insert(typed);
      break;
    }
    case CTextInputEvent::EKind::Key:
      // A key the edit box does not use is returned unhandled, with no redraw.
      if (edit.ApplyEditKey(event.key)) return true;
      break;
    default:
      return true;
  }
  Rebuild();
  return false;
}

// Only the transitions of the left button count. Because Show set wasDown, a button held when the
// dialog appears counts only once it is released.
void CDialog::Poll(bool leftDown, const CPoint& pointer) {
  if (!shown) return;
  if (leftDown && !wasDown) {
    pressedOn = ControlAt(pointer);
    // A press on the edit box moves the focus there only when it takes input.
    if (pressedOn != 0 && (pressedOn != kEditId || hasInput) && pressedOn != focus) {
      focus = pressedOn;
      Rebuild();
    }
  } else if (!leftDown && wasDown) {
    const int32_t releasedOn = ControlAt(pointer);
    const int32_t pressed = pressedOn;
    pressedOn = 0;
    wasDown = false;
    // A click needs press and release on the same control. Releasing on the edit box calls
    // Command, which does nothing for it.
    if (pressed != 0 && pressed == releasedOn) Command(pressed);
    return;
  }
  wasDown = leftDown;
}

void CDialog::Rebuild() {
  // Every part is dropped and made anew, so nothing drawn earlier survives a change of state.
  std::vector<std::shared_ptr<IDisplayObject>>& parts = canvas->Parts();
  parts.clear();
  if (!shown) return;
  const std::string face = DialogFace(kit.Charset());
  // The frame around the client area and the caption bar above it.
  parts.push_back(kit.Box(left - 1, top - kCaptionHeight - 1, clientWidth + 2, clientHeight + kCaptionHeight + 2,
                          kCaptionColour, kFrameColour));
  auto caption = kit.Text(face, kFontSize, kTextColour, left + 6, CentredTextTop(top - kCaptionHeight, kCaptionHeight, kFontSize),
                          std::max(clientWidth - 12, 1), kCaptionHeight);
  caption->Print(title);
  caption->StartTweens({}, true);
  parts.push_back(caption);
  parts.push_back(kit.Box(left, top, clientWidth, clientHeight, kClientColour));

  const CRect box = ControlRect(kEditId);
  parts.push_back(kit.Box(box.GetX(), box.GetY(), box.GetWidth(), box.GetHeight(), kEditColour,
                          focus == kEditId && hasInput ? kFocusBorder : kEditBorder));
  // Lines that do not fit the box are not shown.
  auto content = kit.Text(face, kFontSize, kTextColour, box.GetX() + 3, CentredTextTop(box.GetY(), 20, kFontSize),
                          std::max(box.GetWidth() - 6, 1), std::max(box.GetHeight(), 2 * kFontSize));
  if (hasInput) {
    // The text before the caret is printed first, so its widest line gives the caret's x; the rest
    // is printed after it.
    content->Print(edit.Text().substr(0, edit.Caret()));
    const int32_t caretX = content->GetMaxLineWidth();
    content->Print(edit.Text().substr(edit.Caret()));
    if (focus == kEditId)
      parts.push_back(kit.Box(box.GetX() + 3 + caretX, box.GetY() + 3, 1, std::max(box.GetHeight() - 6, 1), kTextColour));
  } else {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i != 0) content->NewLine();
      content->Print(lines[i]);
    }
  }
  content->StartTweens({}, true);
  parts.push_back(content);

  for (int32_t id : {kOkId, kCancelId}) {
    const CRect button = ControlRect(id);
    // Skips Cancel when the dialog has none.
    if (button.GetWidth() <= 0) continue;
    parts.push_back(kit.Box(button.GetX(), button.GetY(), button.GetWidth(), button.GetHeight(), kButtonColour,
                            focus == id ? kFocusBorder : kButtonBorder));
    auto label = kit.Text(face, kFontSize, kTextColour, button.GetX(), CentredTextTop(button.GetY(), kButtonHeight, kFontSize),
                          button.GetWidth(), kButtonHeight);
    CTextRenderer::CProperty property = label->GetProperty();
    property.Align = kAlignCenter;
    label->SetProperty(property);
    label->Print(id == kOkId ? "OK" : "Cancel");
    label->StartTweens({}, true);
    parts.push_back(label);
  }
}

}  // namespace corvane

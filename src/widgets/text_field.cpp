#include "widgets/text_field.h"

#include <algorithm>

#include "base/charset.h"
#include "text/text_tween_info.h"
#include "widgets/typed_text.h"

namespace corvane {
namespace {

constexpr uint32_t kFieldColour = 0xFFFFFF;
constexpr uint32_t kFieldBorder = 0x7A7A7A;
constexpr int32_t kTextColour = 0x000000;
// The text's distance from the box's left edge.
constexpr int32_t kInset = 2;

}  // namespace

int32_t FieldFontSize(int32_t height) { return std::clamp(height * 4 / 5, 1, 255); }

CTextField::CTextField(CWidgetKit kit, CInput& input, std::function<uint64_t()> clock)
    : kit(std::move(kit)), input(input), clock(std::move(clock)), edit(this->kit.Charset(), kMaxTextBytes) {}

CTextField::~CTextField() = default;

bool CTextField::Place(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight, const std::string& value) {
  x = newX;
  y = newY;
  width = newWidth;
  height = newHeight;
  // A box of no size cannot be drawn, typed into or clicked.
  box = kit.Box(x, y, width, height, kFieldColour, kFieldBorder);
  if (!box) return true;
  const int32_t size = FieldFontSize(height);
  // Room for more than one line: what is shown is kept to the first.
  text = kit.Text(TextFieldFace(kit.Charset()), size, kTextColour, x + kInset, CentredTextTop(y, height, size),
                  std::max(width - 2 * kInset, 1), 3 * size);
  if (!created) {
    created = true;
    creationTime = clock ? clock() : 0;
  }
  if (!value.empty()) edit.SetText(value);
  Rebuild();
  return false;
}

void CTextField::Changed() {
  if (onChange) onChange(GetText());
}

bool CTextField::HandleEvent(const CTextInputEvent& event, uint64_t now, bool& dropped) {
  if (!created) return true;
  switch (event.kind) {
    case CTextInputEvent::EKind::Text: {
      std::string typed;
      if (TypedTextToGame(event.text, kit.Charset(), typed)) dropped = true;
      composition.clear();
      // Each character is a keystroke of its own: the variable hears the
      // text as it was before it.
      const char* end = typed.data() + typed.size();
      for (size_t at = 0; at < typed.size();) {
        const size_t length = CharLength(typed.data() + at, end, kit.Charset());
        Changed();
        edit.Insert(std::string_view(typed).substr(at, length));
        at += length;
      }
      break;
    }
    case CTextInputEvent::EKind::Compose:
      if (TypedTextToGame(event.text, kit.Charset(), composition)) dropped = true;
      break;
    case CTextInputEvent::EKind::Candidates:
      // The system lists the candidates in its own window beside the field.
      return true;
    case CTextInputEvent::EKind::Key:
      switch (event.key) {
        case kKeyEnter:
          Changed();
          if (now > creationTime + kEnterGuardMs && onFinish) onFinish();
          return false;
        case kKeyTab:
        case kKeyEscape:
          // Characters a single-line box does not take; the variable still hears them.
          Changed();
          return false;
        case kKeyBackspace:
          Changed();
          [[fallthrough]];
        default:
          if (edit.ApplyEditKey(event.key)) return true;
      }
      break;
  }
  Rebuild();
  return false;
}

bool CTextField::FitsOnOneLine(const std::string& shown) {
  text->ClearPage();
  return text->Print(shown) >= 0 && text->GetLineIndex() == 0 &&
         text->GetMaxLineWidth() <= text->GetProperty().width;
}

void CTextField::Rebuild() {
  if (!created || !text) return;
  const std::string& all = edit.Text();
  // The shown part starts where it did unless the caret left it: then as
  // little as needed is scrolled out on the left.
  scrollStart = std::min(scrollStart, edit.Caret());
  while (scrollStart < edit.Caret() && !FitsOnOneLine(all.substr(scrollStart, edit.Caret() - scrollStart) + composition))
    scrollStart = edit.NextBoundary(scrollStart);
  const std::string beforeCaret = all.substr(scrollStart, edit.Caret() - scrollStart);
  // After the caret, as many whole characters as still fit on the line.
  size_t shownEnd = edit.Caret();
  while (shownEnd < all.size()) {
    const size_t next = edit.NextBoundary(shownEnd);
    if (!FitsOnOneLine(beforeCaret + composition + all.substr(edit.Caret(), next - edit.Caret()))) break;
    shownEnd = next;
  }
  text->ClearPage();
  text->Print(beforeCaret);
  caretX = text->GetMaxLineWidth();
  if (!composition.empty()) {
    CTextRenderer::CProperty property = text->GetProperty();
    property.style |= kTextStyleUnderline;
    text->SetProperty(property);
    text->Print(composition);
    property.style &= ~kTextStyleUnderline;
    text->SetProperty(property);
    caretX = text->GetMaxLineWidth();
  }
  text->Print(all.substr(edit.Caret(), shownEnd - edit.Caret()));
  text->StartTweens({}, true);
  caret = kit.Box(x + kInset + caretX, y + 2, 1, std::max(height - 4, 1), kTextColour);
  canvas->Parts() = {box, text, caret};
  input.SetTextInputRect(x + kInset + caretX, y, std::max(width - kInset - caretX, 1), height);
}

}  // namespace corvane

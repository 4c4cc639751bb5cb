// ime asks the player for text, in the current message layer or in a text
// field over the game; dialog shows a message or an edit box with OK (and
// Cancel). Both hold the interpreter (states 4 and 9) until the player is
// done and store the answer in script variables.
#include "base/parse_int.h"
#include "engine/corvane.h"
#include "tags/standard_tags.h"
#include "tags/widgets/widget_messages.h"
#include "widgets/line_edit.h"

namespace corvane {
namespace {

// Releases the finished input at the start of the next frame, never from
// inside its own callback, and lets the script go on.
void FinishInput(CCorvane& engine) {
  engine.Widgets().ReleaseInput();
  engine.RestoreState();
}

void ImeTag(CCorvane& engine, CScriptBlock& block, bool) {
  CWidgetHost& widgets = engine.Widgets();
  if (widgets.IsBusy()) {
    engine.Log(1, kWidgetAlreadyActive, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  CCorvane* owner = &engine;
  const bool hasVariable = block.Has("varname");
  const std::string variable = block.Get("varname");
  auto onChange = [owner, hasVariable, variable](const std::string& text) {
    if (hasVariable) owner->Variables().SetString(variable, text);
  };
  auto onFinish = [owner] { FinishInput(*owner); };
  const std::string initial = block.Get("default");

  if (block.Get("type") == "field") {
    widgets.TextFieldRect() = CRect(Atoi32(block.Get("left")), Atoi32(block.Get("top")), Atoi32(block.Get("width")),
                                    Atoi32(block.Get("height")), true);
    auto field = std::make_shared<CTextField>(engine.WidgetKit(), engine.Input(), [owner] { return owner->FrameTime(); });
    field->SetOnChange(onChange);
    field->SetOnFinish(onFinish);
    widgets.TextField() = field;
    // A field that cannot be made would leave the script waiting for ever.
    if (widgets.PlaceTextField()) {
      widgets.ReleaseInput();
      engine.Log(1, kWidgetNotCreated, engine.CurrentFile().c_str(), block.line, block.name.c_str());
      return;
    }
    if (!initial.empty()) field->Place(field->GetX(), field->GetY(), field->GetWidth(), field->GetHeight(), initial);
  } else {
    CMessageLayers& messages = engine.Messages();
    if (!messages.Has(messages.CurrentLayerName())) {
      engine.Log(1, kImeNoMessageLayer, engine.CurrentFile().c_str(), block.line, block.name.c_str());
      return;
    }
    auto ime = std::make_shared<CIme>(engine.Input(), engine.Charset());
    ime->SetOnChange(onChange);
    ime->SetOnFinish(onFinish);
    widgets.Ime() = ime;
    ime->StartInput(messages.Select(messages.CurrentLayerName()).renderer, 0, 0, initial);
    widgets.UpdateTextInput();
  }
  engine.SetState(kStateWaiting);
}

void DialogTag(CCorvane& engine, CScriptBlock& block, bool) {
  CWidgetHost& widgets = engine.Widgets();
  if (widgets.IsBusy()) {
    engine.Log(1, kWidgetAlreadyActive, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  widgets.answerVariable.reset();
  widgets.textVariable.reset();
  widgets.textLimit = 0;
  if (block.Has("varname")) widgets.answerVariable = block.Get("varname");
  if (block.Has("textfield")) {
    widgets.textVariable = block.Get("textfield");
    widgets.textLimit = Atoi32(block.Get("textfieldsize"));
  }
  CCorvane* owner = &engine;
  auto onResult = [owner](int32_t answer, const std::string& text) {
    CWidgetHost& host = owner->Widgets();
    if (host.answerVariable) owner->Variables().SetInt(*host.answerVariable, answer);
    if (host.textVariable)
      owner->Variables().SetString(
          *host.textVariable,
          CutToCharacters(text, host.textLimit > 0 ? static_cast<size_t>(host.textLimit) : 0, owner->Charset()));
    owner->RestoreState();
  };
  // The dialog is centred in the window's client area.
  IInputSource* source = engine.Input().Source();
  const int32_t parentWidth = source ? source->GetClientWidth() : engine.Graphics().GameWidth();
  const int32_t parentHeight = source ? source->GetClientHeight() : engine.Graphics().GameHeight();
  CDialog& dialog = widgets.Dialog(engine.WidgetKit());
  if (dialog.Show(parentWidth, parentHeight, block.Get("title"), block.Get("message"), block.Has("varname"),
                  block.Has("textfield"), onResult, engine.FrameTime())) {
    engine.Log(1, kWidgetNotCreated, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  widgets.ShowDialogView();
  // The input stops being updated while the dialog is shown: a press of
  // this frame must not stay a fresh press all that time.
  engine.Input().SettleEdges();
  engine.SetState(kStateDialog);
}

}  // namespace

void RegisterWidgetTags(CTagTable& table) {
  table.Register("ime", ImeTag);
  table.Register("dialog", DialogTag);
}

}  // namespace corvane

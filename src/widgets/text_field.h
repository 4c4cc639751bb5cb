#pragma once
// A single-line text field over the game, placed at a rectangle in client
// pixels: a white box with the text in "ＭＳ ゴシック" as high as the box,
// scrolled sideways to keep the caret in view, and the composition of the
// input method underlined at the caret. It reads typed events itself:
// characters, Backspace, Delete, the arrows, Home and End edit the text;
// Enter finishes it once more than a second has passed since it was made.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "input/input.h"
#include "widgets/line_edit.h"
#include "widgets/widget_canvas.h"
#include "widgets/widget_kit.h"

namespace corvane {

class ITextField {
 public:
  virtual ~ITextField() = default;
  // Client pixels. Places (or first makes) the field; a non-empty text
  // replaces the field's text. True when the field cannot be made.
  virtual bool Place(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text) = 0;
  virtual int32_t GetX() const = 0;
  virtual int32_t GetY() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual std::string GetText() const = 0;
  virtual void SetOnChange(std::function<void(const std::string&)> callback) = 0;
  virtual void SetOnFinish(std::function<void()> callback) = 0;
};

class CTextField : public ITextField {
 public:
  // The field's text holds at most this many bytes.
  static constexpr size_t kMaxTextBytes = 1023;
  // Enter finishes the field only after this many milliseconds.
  static constexpr uint64_t kEnterGuardMs = 1000;

  // clock gives the time (ms) of the engine, by which the Enter guard runs.
  CTextField(CWidgetKit kit, CInput& input, std::function<uint64_t()> clock);
  ~CTextField() override;
  CTextField(const CTextField&) = delete;
  CTextField& operator=(const CTextField&) = delete;

  bool Place(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text) override;
  int32_t GetX() const override { return x; }
  int32_t GetY() const override { return y; }
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  std::string GetText() const override { return edit.Text(); }
  void SetOnChange(std::function<void(const std::string&)> callback) override { onChange = std::move(callback); }
  void SetOnFinish(std::function<void()> callback) override { onFinish = std::move(callback); }

  // One typed event at time now; false when handled. dropped is set when
  // typed characters were left out (the game's character set cannot hold
  // them).
  bool HandleEvent(const CTextInputEvent& event, uint64_t now, bool& dropped);

  bool IsCreated() const { return created; }
  uint64_t CreationTime() const { return creationTime; }
  // What draws the field (in client pixels).
  std::shared_ptr<IDisplayObject> View() const { return canvas; }
  // The caret's offset from the text's left edge (pixels), and where the
  // shown text begins in the text (bytes): for tests.
  int32_t CaretX() const { return caretX; }
  size_t ScrollStart() const { return scrollStart; }

 private:
  void Changed();
  void Rebuild();
  bool FitsOnOneLine(const std::string& shown);

  CWidgetKit kit;
  CInput& input;
  std::function<uint64_t()> clock;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::function<void(const std::string&)> onChange;
  std::function<void()> onFinish;
  uint64_t creationTime = 0;
  bool created = false;
  CLineEdit edit;
  std::string composition;
  std::shared_ptr<CWidgetCanvas> canvas = std::make_shared<CWidgetCanvas>();
  std::shared_ptr<ILayer> box;
  std::shared_ptr<CTextRenderer> text;
  std::shared_ptr<ILayer> caret;
  int32_t caretX = 0;
  size_t scrollStart = 0;
};

// The font size of a field height h: the height holds the line with its
// leading, as a system font of that height would.
int32_t FieldFontSize(int32_t height);

}  // namespace corvane

#pragma once
// Boxes that tell the user why the program cannot start. Texts are UTF-8.
#include <string>

namespace corvane {

class IWindow;

enum class EMessageBoxKind { kPlain, kError };

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // Blocks until the user dismisses the box. owner may be null.
  virtual void Show(const std::string& caption, const std::string& text, EMessageBoxKind kind,
                    IWindow* owner) = 0;
};

// Writes "caption: text" (or the text alone when the caption is empty) to
// standard error: headless runs and runs without a display.
class CStandardErrorMessageBox : public IMessageBox {
 public:
  void Show(const std::string& caption, const std::string& text, EMessageBoxKind kind, IWindow* owner) override;
};

}  // namespace corvane

#pragma once
// What the interpreter asks of the main window: its title, full screen, and
// message boxes owned by it. The runner connects the real window; without
// one (tests) these requests go nowhere.
#include <string>

namespace corvane {

class IEngineWindow {
 public:
  virtual ~IEngineWindow() = default;
  // title is in the game's character set.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void ToggleFullScreen() = 0;
  virtual bool IsFullScreen() const = 0;
  // Both texts in the game's character set.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
};

}  // namespace corvane

#pragma once
// The interpreter's requests to the main window: the title set by scripts,
// full screen, and message boxes owned by the window. Script text arrives in
// the game's character set and leaves as UTF-8.
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/window.h"
#include "engine/engine_window.h"

namespace corvane {

class CEngineWindowLink : public IEngineWindow {
 public:
  CEngineWindowLink(CMainWindow& mainWindow, IWindow& window, IMessageBox& messages, int charset)
      : mainWindow(mainWindow), window(window), messages(messages), charset(charset) {}

  void SetTitle(const std::string& title) override;
  void ToggleFullScreen() override { mainWindow.ToggleFullScreen(); }
  bool IsFullScreen() const override { return window.IsFullScreen(); }
  void ShowMessage(const std::string& caption, const std::string& text) override;

 private:
  CMainWindow& mainWindow;
  IWindow& window;
  IMessageBox& messages;
  int charset;
};

}  // namespace corvane

/*
 * Converts script text from the game's character set to UTF-8 before passing a title to the
 * window, or a caption and text to a plain message box owned by the window.
 */
#include "app/engine_window_link.h"

#include "base/charset.h"

namespace corvane {

void CEngineWindowLink::SetTitle(const std::string& title) { window.SetTitle(GameTextToUtf8(title, charset)); }

void CEngineWindowLink::ShowMessage(const std::string& caption, const std::string& text) {
  messages.Show(GameTextToUtf8(caption, charset), GameTextToUtf8(text, charset), EMessageBoxKind::kPlain, &window);
}

}  // namespace corvane

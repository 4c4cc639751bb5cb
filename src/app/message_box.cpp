/*
 * Prints start-up failure messages to standard error, for runs without a display.
 */
#include "app/message_box.h"

#include <cstdio>

namespace corvane {

void CStandardErrorMessageBox::Show(const std::string& caption, const std::string& text, EMessageBoxKind kind,
                                    IWindow* owner) {
  if (caption.empty())
    std::fprintf(stderr, "%s\n", text.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // Flushed so the text is out before an early exit.
  std::fflush(stderr);
}

}  // namespace corvane

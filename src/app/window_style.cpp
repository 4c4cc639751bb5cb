/*
 * Maps the FRAMELESS and RESIZABLE settings to a window style and takes the sizing border off a
 * resizable one.
 */
#include "app/window_style.h"

namespace corvane {

EWindowStyle ChooseWindowStyle(bool frameless, bool resizable) {
  if (frameless) return EWindowStyle::kPopup;
  return resizable ? EWindowStyle::kResizable : EWindowStyle::kFixed;
}

EWindowStyle LockWindowSize(EWindowStyle style) {
  return style == EWindowStyle::kResizable ? EWindowStyle::kFixed : style;
}

}  // namespace corvane

#pragma once
// The three kinds of main window that system.ini can ask for.
#include <cstdint>

namespace corvane {

enum class EWindowStyle : int32_t {
  kFixed = 0,      // caption, system menu and minimise box; no sizing border
  kResizable = 1,  // caption, sizing border, minimise and maximise boxes
  kPopup = 2,      // no frame and no caption
};

// FRAMELESS wins over RESIZABLE.
EWindowStyle ChooseWindowStyle(bool frameless, bool resizable);

// The software renderer draws at one fixed size: a resizable window loses its
// sizing border; the other styles stay.
EWindowStyle LockWindowSize(EWindowStyle style);

}  // namespace corvane

#pragma once
// The keyboard and mouse as the engine sees them in one frame: an
// edge-tracking state per virtual-key code (mouse buttons and the two
// synthetic wheel keys included) and the pointer in client and game
// coordinates.
#include <array>
#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "input/input_source.h"
#include "input/text_input_event.h"

namespace corvane {

// Key states.
constexpr int32_t kKeyUp = 0;
constexpr int32_t kKeyDownEdge = 1;   // went down this frame
constexpr int32_t kKeyHeld = 2;
constexpr int32_t kKeyRepeating = 3;  // held longer than the repeat delay
constexpr int32_t kKeyUpEdge = 4;     // went up this frame

// Virtual-key codes the engine itself refers to.
constexpr int32_t kKeyLeftButton = 1;
constexpr int32_t kKeyRightButton = 2;
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyShift = 16;
constexpr int32_t kKeyControl = 17;
constexpr int32_t kKeyAlt = 18;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyLeftArrow = 37;
constexpr int32_t kKeyUpArrow = 38;
constexpr int32_t kKeyRightArrow = 39;
constexpr int32_t kKeyDownArrow = 40;
constexpr int32_t kKeyDelete = 46;
constexpr int32_t kKeyA = 65;
constexpr int32_t kKeyF5 = 116;
// One wheel notch away from the user / towards the user.
constexpr int32_t kKeyWheelUp = 136;
constexpr int32_t kKeyWheelDown = 137;
constexpr int32_t kKeyCodeCount = 256;

class CInput {
 public:
  // Without a source nothing is pressed and the window counts as foreground.
  explicit CInput(IInputSource* source = nullptr) : source(source) {}
  virtual ~CInput() = default;

  // The source is not owned; it must outlive its use here.
  void SetSource(IInputSource* newSource) {
    source = newSource;
    pointerFresh = false;
  }
  IInputSource* Source() const { return source; }

  // Once per frame, before the interpreter runs: polls every key.
  void Update(uint64_t now);
  // A wheel notch (from the window's wheel message): marks key 136 (up) or
  // 137 (down) as pushed until the first query that sees it.
  void Wheel(bool up);

  // Pointer, read from the source once per frame.
  const CPoint& GetGamePointer();
  const CPoint& GetClientPointer();
  // Within the client rectangle, edges included.
  bool IsPointerInClient();
  // Moves the system pointer to game coordinates (x, y).
  void SetPointer(int32_t x, int32_t y);
  // Game coordinates as client pixels, by the current screen fit.
  CPoint GameToClient(int32_t x, int32_t y) const;

  // How the game area sits in the client area (set when the window is resized).
  void SetScreenFit(float gameUnitsPerPixel, float originX, float originY);

  // Key queries; codes outside 0-255 are never pressed. All are false while
  // the window is in the background, and for the two main buttons while the
  // pointer is outside the client area. A wheel key that a query reports as
  // pressed is consumed (isUpEdge excepted).
  bool isDownEdge(int32_t key);  // state 1
  bool isDown(int32_t key);      // states 1, 2, 3
  bool isPush(int32_t key);      // states 1, 3 (first press and auto-repeat)
  bool isUpEdge(int32_t key);    // state 4

  // The key's current press belongs to a text field or dialog that took it:
  // the key reads as held (up once released), so the Enter that finished a
  // field does not also end the click wait that follows.
  void SwallowPress(int32_t key);
  // Presses that went down this frame read as held from now on. Called
  // when the input stops being updated (a dialog is shown), so that an edge
  // does not stay pushed for every frame of the dialog.
  void SettleEdges();

  // Typed keys and text in order, for text fields, dialogs and the in-game
  // input method. The window and the input script push them; whoever takes
  // text takes them once a frame, and the engine drops the rest. At most
  // kMaxTextEvents wait; older ones are dropped.
  static constexpr size_t kMaxTextEvents = 256;
  void PushTextEvent(CTextInputEvent event);
  std::vector<CTextInputEvent> TakeTextEvents();
  // Turns the system's text input on or off (once per change) and places
  // its candidate window; client pixels.
  void SetTextInput(bool on);
  bool IsTextInputOn() const { return textInput; }
  void SetTextInputRect(int32_t x, int32_t y, int32_t width, int32_t height);

  // The raw state of a code, without any of the query rules (0 outside 0-255).
  int32_t GetState(int32_t key) const;
  int32_t RepeatDelay() const { return repeatDelay; }
  void SetRepeatDelay(int32_t ms) { repeatDelay = ms; }

 private:
  template <class Predicate>
  bool Query(int32_t key, bool consumeWheel, Predicate accepts);
  void RefreshPointer();

  int32_t repeatDelay = 500;
  std::array<int32_t, kKeyCodeCount> state{};
  std::array<uint64_t, kKeyCodeCount> pressTime{};
  bool pointerFresh = false;
  CPoint gamePointer;
  CPoint clientPointer;
  float scale = 1.0f;
  float offsetX = 0;
  float offsetY = 0;
  IInputSource* source = nullptr;
  std::vector<CTextInputEvent> textEvents;
  bool textInput = false;
};

}  // namespace corvane

/*
 * Turns the source's polled key states into per-frame edges, and converts the pointer between
 * client and game coordinates. Update walks every code once a frame, moving it through up, down
 * edge, held or repeating, and up edge. The wheel codes are set only by Wheel and cleared by the
 * queries that see them. The pointer is read from the source on first use after Update,
 * SetPointer, SetScreenFit or SetSource clears pointerFresh. Every key query goes through Query,
 * which checks the range, the foreground, the pointer position for the main buttons and button
 * swapping.
 */
#include "input/input.h"

#include <cmath>

namespace corvane {
namespace {

bool IsWheelKey(int32_t key) { return key == kKeyWheelUp || key == kKeyWheelDown; }
bool IsMainButton(int32_t key) { return key == kKeyLeftButton || key == kKeyRightButton; }

int32_t FloorToInt(double v) {
  double f = std::floor(v);
  // The negated comparison also catches NaN, so NaN and anything at or below INT32_MIN clamp to
  // INT32_MIN.
  if (!(f > -2147483648.0)) return INT32_MIN;
  if (f > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(f);
}

}  // namespace

void CInput::Update(uint64_t now) {
  for (int32_t key = 0; key < kKeyCodeCount; ++key) {
    if (IsWheelKey(key)) continue;  // set only by Wheel, cleared by the queries
    bool down = source && source->IsKeyDown(key);
    int32_t& s = state[key];
    bool wasDown = s == kKeyDownEdge || s == kKeyHeld || s == kKeyRepeating;
    if (down && wasDown) {
      // Repeat starts once more than repeatDelay has passed since the press. Pressed at 1000 with
      // a delay of 500, the key reads held at 1500 and repeating at 1501. A negative delay acts as
      // 0.
      s = pressTime[key] + static_cast<uint64_t>(repeatDelay > 0 ? repeatDelay : 0) < now ? kKeyRepeating : kKeyHeld;
    } else if (down) {
      s = kKeyDownEdge;
      pressTime[key] = now;
    } else {
      // An up edge lasts one Update: wasDown excludes it, so the next Update sets the key to up.
      s = wasDown ? kKeyUpEdge : kKeyUp;
    }
  }
  pointerFresh = false;
}

void CInput::Wheel(bool up) { state[up ? kKeyWheelUp : kKeyWheelDown] = kKeyDownEdge; }

void CInput::RefreshPointer() {
  if (pointerFresh) return;
  pointerFresh = true;
  clientPointer = source ? source->GetClientPointer() : CPoint();
  // Game equals (client minus origin) times scale, rounded by adding 0.5 and flooring. Client x
  // 330, origin 10 and scale 2 give 640.
  gamePointer = CPoint(FloorToInt((clientPointer.GetX() - offsetX) * static_cast<double>(scale) + 0.5),
                       FloorToInt((clientPointer.GetY() - offsetY) * static_cast<double>(scale) + 0.5));
}

const CPoint& CInput::GetGamePointer() {
  RefreshPointer();
  return gamePointer;
}

const CPoint& CInput::GetClientPointer() {
  RefreshPointer();
  return clientPointer;
}

bool CInput::IsPointerInClient() {
  if (!source) return true;
  RefreshPointer();
  int32_t x = clientPointer.GetX(), y = clientPointer.GetY();
  // The right and bottom edges are inclusive, so x equal to the client width still counts as
  // inside.
  return x >= 0 && y >= 0 && x <= source->GetClientWidth() && y <= source->GetClientHeight();
}

void CInput::SetPointer(int32_t x, int32_t y) {
  if (!source || scale == 0) return;
  // This is the inverse of the pointer mapping, floored without rounding. Clearing pointerFresh
  // makes the next read see the moved pointer.
  source->MovePointer(FloorToInt(x / static_cast<double>(scale) + offsetX),
                      FloorToInt(y / static_cast<double>(scale) + offsetY));
  pointerFresh = false;
}

CPoint CInput::GameToClient(int32_t x, int32_t y) const {
  // With scale 0 there is no inverse, so coordinates pass through unchanged.
  if (scale == 0) return CPoint(x, y);
  return CPoint(FloorToInt(x / static_cast<double>(scale) + offsetX), FloorToInt(y / static_cast<double>(scale) + offsetY));
}

void CInput::SetScreenFit(float gameUnitsPerPixel, float originX, float originY) {
  scale = gameUnitsPerPixel;
  offsetX = originX;
  offsetY = originY;
  pointerFresh = false;
}

template <class Predicate>
bool CInput::Query(int32_t key, bool consumeWheel, Predicate accepts) {
  if (key < 0 || key >= kKeyCodeCount) return false;
  if (source && !source->IsForeground()) return false;
  if (IsMainButton(key)) {
    if (!IsPointerInClient()) return false;
    // Queries ask for the logical button; states are kept per physical one.
    if (source && source->AreButtonsSwapped()) key = key == kKeyLeftButton ? kKeyRightButton : kKeyLeftButton;
  }
  if (!accepts(state[key])) return false;
  if (consumeWheel && IsWheelKey(key)) state[key] = kKeyUp;
  return true;
}

bool CInput::isDownEdge(int32_t key) {
  return Query(key, true, [](int32_t s) { return s == kKeyDownEdge; });
}

bool CInput::isDown(int32_t key) {
  return Query(key, true, [](int32_t s) { return s == kKeyDownEdge || s == kKeyHeld || s == kKeyRepeating; });
}

bool CInput::isPush(int32_t key) {
  return Query(key, true, [](int32_t s) { return s == kKeyDownEdge || s == kKeyRepeating; });
}

bool CInput::isUpEdge(int32_t key) {
  return Query(key, false, [](int32_t s) { return s == kKeyUpEdge; });
}

void CInput::SwallowPress(int32_t key) {
  if (key < 0 || key >= kKeyCodeCount || IsWheelKey(key)) return;
  state[key] = source && source->IsKeyDown(key) ? kKeyHeld : kKeyUp;
}

void CInput::SettleEdges() {
  for (int32_t key = 0; key < kKeyCodeCount; ++key)
    if (!IsWheelKey(key) && state[key] == kKeyDownEdge) state[key] = kKeyHeld;
}

void CInput::PushTextEvent(CTextInputEvent event) {
  if (textEvents.size() >= kMaxTextEvents) textEvents.erase(textEvents.begin());
  textEvents.push_back(std::move(event));
}

std::vector<CTextInputEvent> CInput::TakeTextEvents() {
  std::vector<CTextInputEvent> taken;
  // Swapping leaves the queue empty for the next frame's events.
  taken.swap(textEvents);
  return taken;
}

void CInput::SetTextInput(bool on) {
  if (on == textInput) return;
  textInput = on;
  if (source) source->SetTextInput(on);
}

void CInput::SetTextInputRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (source) source->SetTextInputRect(x, y, width, height);
}

int32_t CInput::GetState(int32_t key) const {
  if (key < 0 || key >= kKeyCodeCount) return kKeyUp;
  return state[key];
}

}  // namespace corvane

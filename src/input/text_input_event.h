#pragma once
// What the player typed, in the order it happened: keys that went down
// (auto-repeat included), committed text, the input method's composition
// and its candidate list. Text fields, dialogs and the in-game input method
// read these; the key states of the input object cannot tell the order of
// several keys within one frame nor carry text.
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct CTextInputEvent {
  enum class EKind { Key, Text, Compose, Candidates };
  EKind kind = EKind::Key;
  // Key: the virtual-key code.
  int32_t key = 0;
  // Text: the committed text; Compose: the whole current composition
  // (empty when it ended). UTF-8.
  std::string text;
  // Candidates: the list (UTF-8) and the index of the selected one (-1: none).
  std::vector<std::string> candidates;
  int32_t selected = -1;
};

}  // namespace corvane

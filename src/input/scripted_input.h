#pragma once
// Scripted input for headless runs: one event per line, "FRAME ACTION ARGS".
//   click X Y | rclick X Y | move X Y | down KEY | up KEY | key KEY |
//   wheel N | text UTF8TEXT | compose UTF8TEXT | candidates A B [C] D
// KEY is a Windows virtual-key number or a name (RETURN, ESCAPE, SPACE, ...),
// because scripts name keys by those codes. Empty lines and lines starting
// with '#' are ignored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class EInputAction { Click, RightClick, Move, Down, Up, Key, Wheel, Text, Compose, Candidates };

struct CInputEvent {
  uint64_t frame = 0;
  EInputAction action = EInputAction::Move;
  int32_t x = 0;
  int32_t y = 0;
  int32_t key = 0;    // virtual-key code
  int32_t wheel = 0;
  std::string text;   // UTF-8 (text, compose)
  // candidates: the list and the index of the one written in brackets (-1: none).
  std::vector<std::string> candidates;
  int32_t selected = -1;
};

// The virtual-key code of a key name or number; -1 when unknown or outside 0-255.
int32_t VirtualKeyFromName(std::string_view name);

// Parses a whole input script. Returns true on failure with a message naming
// the line in error; events are sorted by frame (stable).
bool ParseInputScript(std::string_view text, std::vector<CInputEvent>& events, std::string& error);

}  // namespace corvane

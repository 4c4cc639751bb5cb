/*
 * Each query returns a public field, so a test sets the field and the next Update of CInput sees
 * it. MovePointer also counts its calls in moves. IsKeyDown answers false for codes outside 0 to
 * 255 instead of indexing the array.
 */
#pragma once
// An input source whose keys, pointer and window state a test sets directly.
#include <array>
#include <cstdint>

#include "input/input_source.h"

namespace corvane::testing {

class CFakeInputSource : public IInputSource {
 public:
  bool IsKeyDown(int32_t key) override { return key >= 0 && key < 256 && down[key]; }
  CPoint GetClientPointer() override { return pointer; }
  int32_t GetClientWidth() override { return width; }
  int32_t GetClientHeight() override { return height; }
  bool IsForeground() override { return foreground; }
  bool AreButtonsSwapped() override { return swapped; }
  void MovePointer(int32_t x, int32_t y) override {
    pointer = CPoint(x, y);
    ++moves;
  }

  std::array<bool, 256> down{};
  CPoint pointer{10, 10};
  int32_t width = 800;
  int32_t height = 600;
  bool foreground = true;
  bool swapped = false;
  int moves = 0;
};

}  // namespace corvane::testing

#pragma once
// One table from SDL scancodes (physical keys) to Windows virtual-key codes,
// which scripts and key bindings use. The left and right modifier keys give
// both the shared code (16 Shift, 17 Control, 18 Alt) and their own.
#include <cstdint>
#include <vector>

namespace corvane {

// The main virtual-key code of a scancode (the shared one for modifiers);
// 0 when the key has none.
int32_t VirtualKeyFromScancode(int32_t scancode);

// Every scancode that reads as the virtual-key code (empty for none).
std::vector<int32_t> ScancodesForVirtualKey(int32_t key);

}  // namespace corvane

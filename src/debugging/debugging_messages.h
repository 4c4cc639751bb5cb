#pragma once
// Lines the debugging aids add to the log text themselves (UTF-8; the
// receiver converts them like the rest of the log).
namespace corvane {

// Log text nobody took, dropped oldest first once the limit was reached:
// the number of bytes dropped.
inline constexpr const char* kLogTextDropped = "ログが溜まりすぎたため %zu バイトを破棄しました\n";

}  // namespace corvane

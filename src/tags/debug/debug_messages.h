#pragma once
// The log lines of the debugging tags.
namespace corvane {

// debugprint: file, line, the tag's name, its data.
inline constexpr const char* kDebugPrint = "%s(%d): %s %s";
// callnative: file, line, the module as written, the loader's reason.
inline constexpr const char* kNativeLoadFailed = "%s(%d): [callnative] ライブラリ %s を読み込めません: %s";
// callnative: the module names a place outside the game folder.
inline constexpr const char* kNativeOutsideGame =
    "%s(%d): [callnative] ゲームフォルダーの外にあるライブラリは読み込めません: %s";
// callnative: the module names no file in the game folder.
inline constexpr const char* kNativeNotFound = "%s(%d): [callnative] ライブラリ %s が見つかりません";

}  // namespace corvane

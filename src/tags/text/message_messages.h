/*
 * Printf-style formats that the message tags pass to the engine's Log. After the file and line,
 * each takes the tag name or the text that was dropped, and the layer-change lines add a message
 * layer name.
 */
#pragma once
// The log lines of the message tags: the script file and line first.
namespace corvane {

inline constexpr const char* kMessageTooWide =
    "%s(%d): このシナリオブロックは単体で一行に収まらないため無視されます。(%s)";
inline constexpr const char* kMessageOverflow = "%s(%d): メッセージレイヤーがあふれました。(%s)";
inline constexpr const char* kRubyNested = "%s(%d): [%s] rubyタグは二重にできません。";
inline constexpr const char* kRubyUnpaired = "%s(%d): [%s] 対になるrubyタグが見つかりません。";
inline constexpr const char* kFontUnpaired = "%s(%d): [%s] 対になるfontタグが見つかりません。";
inline constexpr const char* kMessageLayerChanged = "%s(%d): [%s] メッセージレイヤーが %s に変更されました。";
inline constexpr const char* kChgmsgUnpaired =
    "%s(%d): [%s] 対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは %s です。";
inline constexpr const char* kMessageLayerNotPlaceable =
    "%s(%d): [%s] メッセージレイヤー名 %s はレイヤーのパスではないため、レイヤーツリーに置けません。";

}  // namespace corvane

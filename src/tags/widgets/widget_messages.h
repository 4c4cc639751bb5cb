#pragma once
// The log lines of the widget tags (slider, uidel, ime, dialog).
namespace corvane {

// file, line, tag name
inline constexpr const char* kSliderBadParameters = "%s(%d): [%s] パラメータが不足しているか、間違っています。";
// file, line, tag name: ime with no message layer to type into.
inline constexpr const char* kImeNoMessageLayer = "%s(%d): [%s] 入力先のメッセージレイヤーがありません。";
// file, line, tag name: a second ime or dialog while one is still active.
inline constexpr const char* kWidgetAlreadyActive = "%s(%d): [%s] 他の入力(ime/dialog)が実行中のため無視しました。";
// file, line, tag name: the text field or dialog could not be made.
inline constexpr const char* kWidgetNotCreated = "%s(%d): [%s] 入力ウィンドウを作成できませんでした。";

}  // namespace corvane

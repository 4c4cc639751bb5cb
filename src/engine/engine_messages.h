#pragma once
// The interpreter's own log lines: the dispatcher's errors and trace, and
// what saves and restores report. Like every format the log takes, they
// are converted to the game's character set when used.
namespace corvane {

// Typed characters the game's character set cannot hold (logged once a run).
inline constexpr const char* kTypedCharactersDropped = "[ime] ゲームの文字コードで表せない文字は入力できないため、取り除きました。";
inline constexpr const char* kUnknownTag = "%s(%d): [%s] 未知のタグ、または未定義のマクロです。";
inline constexpr const char* kTagsNestedTooDeep = "%s(%d): [%s] タグの入れ子が深すぎるため、実行しません。";
inline constexpr const char* kTagTrace = "%s(%d): %s%s";
inline constexpr const char* kTagTraceWithoutLine = "%s%s";
inline constexpr const char* kLuaTagFilterFailed = "[Lua] TagFilter %s: %s";
inline constexpr const char* kSaveWriteFailed = "%s: セーブファイルの書き込みに失敗しました。";
inline constexpr const char* kCallStackTruncated = "%s: 呼び出しが深すぎるため、呼び出し履歴を切り詰めました。";
inline constexpr const char* kSavedHandlerRefused = "[%s] セーブデータのハンドラは実行できません。";
inline constexpr const char* kSavedBlockRefused = "[%s] セーブデータのブロックは実行できません。";
inline constexpr const char* kSavedScenarioUnreadable = "%s: シナリオファイルが読み込めません。";
inline constexpr const char* kSavedPositionPastEnd =
    "%s: シナリオが変更されたため、保存された位置 %d はファイルの終わり %d を過ぎています。";
inline constexpr const char* kSavedBlockRefusedAt = "%s(%d): [%s] セーブデータのブロックは実行できません。";
inline constexpr const char* kSavedHookRefused = "[Lua] %s: セーブデータのフックは実行できません。";
inline constexpr const char* kLoadInRestoreRefused = "[load] %s: セーブデータを読み込んだ直後のため、読み込みません。";

}  // namespace corvane

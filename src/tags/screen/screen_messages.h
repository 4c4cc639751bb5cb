#pragma once
// The log lines of the screen tags: the script file and line first.
namespace corvane {

inline constexpr const char* kRuleImageUnreadable = "%s(%d): エクスターナルトランジション用のルール画像が読み込めません。";
inline constexpr const char* kRuleImageNotGrey =
    "%s(%d): エクスターナルトランジション用のルール画像のフォーマットがグレースケールではありません。";

}  // namespace corvane

#pragma once
// The log lines of the video tag's layer mode.
namespace corvane {

inline constexpr const char* kVideoFileMissing = "%s(%d): [%s file=\"%s\"] 指定されたファイルは見つかりません。";
inline constexpr const char* kVideoFileUnsupported =
    "%s(%d): [%s file=\"%s\"] 指定されたファイルは非対応形式です。";

}  // namespace corvane

#pragma once
// The log lines of the sound tags: the script file and line, then the tag
// and the file it could not play.
namespace corvane {

inline constexpr const char* kSoundFileFailure =
    "%s(%d): [%s file=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";

}  // namespace corvane

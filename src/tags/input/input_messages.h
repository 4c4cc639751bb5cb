#pragma once
// The log lines of the input tags: the script file and line, then the tag
// with all its parameters.
namespace corvane {

inline constexpr const char* kKeyConfigRoleMissing = "%s(%d): [%s%s] roleパラメータが必要です。";

}  // namespace corvane

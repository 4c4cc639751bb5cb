#pragma once
// The log lines of the Lua tags: the script file and line, then Lua's own
// error text (already in the game's character set).
namespace corvane {

inline constexpr const char* kLuaCallFailed = "%s(%d): [Lua] %s";

}  // namespace corvane

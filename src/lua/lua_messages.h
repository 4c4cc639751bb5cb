#pragma once
// The fixed texts the Lua object stores as its last error, in UTF-8 as
// written here; the binding converts them to the game's character set
// before they are stored, since they end up in the game's log. The word
// for "method" is spelled the way games' error handlers already match it.
namespace corvane::lua_messages {

inline constexpr const char* kIncludeArgument = "includeメソャhの引数が不正です";
inline constexpr const char* kIncludeNotFound = "includeメソャhで対象のファイルが見つかりません";
inline constexpr const char* kDebugArgument = "debugメソャhの引数が不正です";
inline constexpr const char* kTagArgument = "tagメソャhの引数が不正です";
inline constexpr const char* kVarArgument = "varメソャhの引数が不正です";
inline constexpr const char* kSetScriptStatusArgument = "setScriptStatusメソャhの引数が不正です";
inline constexpr const char* kSetScriptStackArgument = "setScriptStackメソャhの引数が不正です";
inline constexpr const char* kGetScriptBlockArgument = "getScriptBlockメソャhの引数が不正です";
inline constexpr const char* kGetScriptBlockMissing =
    "getScriptBlockメソャhの引数が不正です。指定されたブロックは見つかりません";
inline constexpr const char* kSetEventHandlerArgument = "setEventHandlerメソャhの引数が不正です";
inline constexpr const char* kIsPushArgument = "isPushメソャhの引数が不正です";
inline constexpr const char* kIsDownArgument = "isDownメソャhの引数が不正です";
inline constexpr const char* kIsDownEdgeArgument = "isDownEdgeメソャhの引数が不正です";
inline constexpr const char* kIsUpEdgeArgument = "isUpEdgeメソャhの引数が不正です";
inline constexpr const char* kIsDecideArgument = "isDecideメソャhの引数が不正です";
inline constexpr const char* kFunctionNotFound = "指定されたメソャhが見つかりません";
// Source text that is a precompiled chunk: the debug server passes network
// input here, and the Lua 5.1 loader trusts bytecode blindly.
inline constexpr const char* kBinaryChunk = "binary Lua chunks are refused";

}  // namespace corvane::lua_messages

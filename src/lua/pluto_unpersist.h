#pragma once
// Reading a value written by PersistLuaValue and pushing it. The bytes come
// from outside (save data, the network): every length, count and table
// number is checked, and anything malformed raises a Lua error with nothing
// pushed; call it in protected mode.
#include <string_view>

struct lua_State;

namespace corvane {

void UnpersistLuaValue(lua_State* L, int permanents, std::string_view bytes);

}  // namespace corvane

#pragma once
// Writing a Lua value in our persistence format. Raises a Lua error for a
// function, userdata or thread that is not a permanent, for a permanent
// whose key is not a boolean, number or string, and for tables nested
// deeper than the format allows; call it in protected mode.
#include <string>

struct lua_State;

namespace corvane {

std::string PersistLuaValue(lua_State* L, int permanents, int value);

}  // namespace corvane

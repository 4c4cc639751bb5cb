#pragma once
// Reading method arguments without raising: every check answers true when
// the argument does not fit, so the method can store its own message.
#include <cstdint>
#include <string>

#include "script/script_block.h"

struct lua_State;

namespace corvane {

// A string argument (numbers are not strings here). True when not one.
bool LuaStringArgument(lua_State* L, int index, std::string& out);
// A finite number; the integer part, inside [low, high]. True otherwise.
bool LuaIntegerArgument(lua_State* L, int index, int64_t low, int64_t high, int64_t& out);
// A finite number's integer part in decimal, as tag parameters are written.
std::string LuaIntegerText(double value);
// A block for the tag and enqueueTag methods: a string is the name; a table
// holds the name under key 1 and parameters under string keys. The line is
// -1 so the tag filter leaves it alone. True for any other argument, or for
// a parameter that is a number without a value (NaN, infinite).
bool BuildLuaBlock(lua_State* L, int index, CScriptBlock& block);

}  // namespace corvane

/*
 * Reads Lua stack values into C++ values without raising a Lua error. Each reader checks the
 * value's type first and answers true when it does not fit, so the caller can store its own
 * message. BuildLuaBlock walks a table with lua_next and feeds its name and parameters through the
 * string and integer readers.
 */
#include "lua/lua_arguments.h"

#include <cmath>
#include <cstdio>

#include <lua.hpp>

namespace corvane {

bool LuaStringArgument(lua_State* L, int index, std::string& out) {
  // The type is checked rather than converted, so a number such as 5 is refused here.
  if (lua_type(L, index) != LUA_TSTRING) return true;
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  out.assign(text, length);
  return false;
}

bool LuaIntegerArgument(lua_State* L, int index, int64_t low, int64_t high, int64_t& out) {
  if (lua_type(L, index) != LUA_TNUMBER) return true;
  // trunc drops the fraction toward zero (3.9 gives 3, -3.9 gives -3); NaN stays NaN and fails the
  // isfinite check below.
  const double value = std::trunc(lua_tonumber(L, index));
  // Compared as doubles first: converting one outside int64 is undefined.
  if (!std::isfinite(value) || value < static_cast<double>(low) || value > static_cast<double>(high)) return true;
  out = static_cast<int64_t>(value);
  return false;
}

std::string LuaIntegerText(double value) {
  const double whole = std::trunc(value);
  // trunc(-0.4) is -0.0, which %.0f would print as "-0"; the comparison matches both zeros, so the
  // answer is "0".
  if (whole == 0) return "0";
  // %.0f spells out any finite double exactly, however large.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", whole);
  return buffer;
}

bool BuildLuaBlock(lua_State* L, int index, CScriptBlock& block) {
  block = CScriptBlock();
  block.line = -1;
  if (lua_type(L, index) == LUA_TSTRING) return LuaStringArgument(L, index, block.name);
  if (!lua_istable(L, index)) return true;
  // The loop pushes keys and values, which would shift a negative index, so it is made absolute
  // first.
  if (index < 0) index = lua_gettop(L) + index + 1;
  lua_pushnil(L);
  while (lua_next(L, index)) {
    // The key is never converted in place: lua_next needs it as it is.
    const int keyType = lua_type(L, -2);
    const int valueType = lua_type(L, -1);
    // Only the key 1 names the block; other numeric keys are skipped.
    if (keyType == LUA_TNUMBER && lua_tonumber(L, -2) == 1) {
      if (valueType == LUA_TSTRING) LuaStringArgument(L, -1, block.name);
    } else if (keyType == LUA_TSTRING) {
      std::string name;
      LuaStringArgument(L, -2, name);
      if (valueType == LUA_TSTRING) {
        LuaStringArgument(L, -1, block.params[name]);
      } else if (valueType == LUA_TNUMBER) {
        const double value = lua_tonumber(L, -1);
        if (!std::isfinite(value)) {
          // Pops the key and the value so the stack is back where it was before the walk.
          lua_pop(L, 2);
          return true;
        }
        block.params[name] = LuaIntegerText(value);
      }
    }
    lua_pop(L, 1);
  }
  return false;
}

}  // namespace corvane

/*
 * Registers the global pluto table, whose two functions check their arguments and hand the stack
 * to the persist and unpersist routines.
 */
#include "lua/pluto_library.h"

#include <lua.hpp>

#include "lua/pluto_persist.h"
#include "lua/pluto_unpersist.h"

namespace corvane {
namespace {

int Persist(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  // Extra arguments are dropped so the writer's pushes start from a known top.
  lua_settop(L, 2);
  const std::string bytes = PersistLuaValue(L, 1, 2);
  lua_pushlstring(L, bytes.data(), bytes.size());
  return 1;
}

int Unpersist(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  size_t length = 0;
  const char* bytes = luaL_checklstring(L, 2, &length);
  lua_settop(L, 2);
  UnpersistLuaValue(L, 1, std::string_view(bytes, length));
  return 1;
}

const luaL_Reg kFunctions[] = {{"persist", Persist}, {"unpersist", Unpersist}, {nullptr, nullptr}};

}  // namespace

void OpenPlutoLibrary(lua_State* L) {
  luaL_register(L, "pluto", kFunctions);
  // luaL_register leaves the library table on the stack.
  lua_pop(L, 1);
}

}  // namespace corvane

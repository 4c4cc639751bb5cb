/*
 * Gives scripts a global callable CLua whose instances are full userdata boxes holding a CLua
 * pointer, with methods reached through one metatable kept in the registry. RegisterLuaClass must
 * run before PushLuaObject, which looks that metatable up. Box recognises an instance by comparing
 * a value's metatable with the registered one, and DetachLuaObject and LuaObjectBinding both go
 * through it.
 */
#include "lua/lua_object.h"

#include <lua.hpp>

#include "lua/lua_binding.h"
#include "lua/lua_methods.h"

namespace corvane {
namespace {

constexpr const char* kInstanceMetatable = "corvane.CLua";

struct CLuaObjectBox {
  CLua* binding;
};

CLuaObjectBox* Box(lua_State* L, int index) {
  void* data = lua_touserdata(L, index);
  // Light userdata and userdata without a metatable fail here; the two pops below drop both
  // metatables after the raw compare.
  if (!data || !lua_getmetatable(L, index)) return nullptr;
  lua_getfield(L, LUA_REGISTRYINDEX, kInstanceMetatable);
  const bool ours = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return ours ? static_cast<CLuaObjectBox*>(data) : nullptr;
}

// CLua(): an instance that reaches no engine; its methods answer nil.
int Construct(lua_State* L) {
  PushLuaObject(L, nullptr);
  return 1;
}

}  // namespace

void RegisterLuaClass(lua_State* L) {
  luaL_newmetatable(L, kInstanceMetatable);
  lua_newtable(L);
  for (const CLuaMethod& method : LuaMethods()) {
    lua_pushcfunction(L, method.function);
    lua_setfield(L, -2, method.name);
  }
  lua_setfield(L, -2, "__index");
  // Scripts may look at the metatable but not take the methods apart.
  lua_pushliteral(L, "CLua");
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);

  lua_newtable(L);
  lua_newtable(L);
  lua_pushcfunction(L, [](lua_State* L) -> int {
    lua_remove(L, 1);  // the class table itself
    return Construct(L);
  });
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_GLOBALSINDEX, "CLua");
}

void PushLuaObject(lua_State* L, CLua* binding) {
  auto* box = static_cast<CLuaObjectBox*>(lua_newuserdata(L, sizeof(CLuaObjectBox)));
  box->binding = binding;
  luaL_getmetatable(L, kInstanceMetatable);
  lua_setmetatable(L, -2);
}

void DetachLuaObject(lua_State* L, int index) {
  // Values that are not instances are left alone; a detached instance then reports a null binding.
  if (CLuaObjectBox* box = Box(L, index)) box->binding = nullptr;
}

CLua* LuaObjectBinding(lua_State* L, int index) {
  CLuaObjectBox* box = Box(L, index);
  return box ? box->binding : nullptr;
}

}  // namespace corvane

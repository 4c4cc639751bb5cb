#pragma once
// The Lua side of the binding: the class CLua as scripts see it (a global
// callable table whose instances are userdata with the methods), and the
// userdata that stands for one binding.
struct lua_State;

namespace corvane {

class CLua;

// Registers the global CLua and the metatable of its instances.
void RegisterLuaClass(lua_State* L);
// Pushes a new instance for binding (null: an instance tied to no engine).
void PushLuaObject(lua_State* L, CLua* binding);
// Cuts the instance at index loose from its binding.
void DetachLuaObject(lua_State* L, int index);
// The binding of the instance at index; null for other values and for
// instances tied to no engine.
CLua* LuaObjectBinding(lua_State* L, int index);

}  // namespace corvane

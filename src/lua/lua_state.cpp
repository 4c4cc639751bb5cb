/*
 * Owns one Lua state with the standard libraries opened and runs text chunks in it, reporting
 * failures as text.
 */
#include "lua/lua_state.h"

#include <lua.hpp>

namespace corvane {

CLuaState::CLuaState() {
  state = luaL_newstate();
  if (state) luaL_openlibs(state);
}

CLuaState::~CLuaState() {
  if (state) lua_close(state);
}

bool CLuaState::DoString(const std::string& code, const std::string& chunkName, std::string& error) {
  if (!state) {
    error = "no Lua state";
    return true;
  }
  int rc = luaL_loadbuffer(state, code.data(), code.size(), chunkName.c_str());
  // A load failure skips the call; either failure leaves one error value on top, which is popped
  // below.
  if (rc == 0) rc = lua_pcall(state, 0, 0, 0);
  if (rc != 0) {
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    error = text ? std::string(text, length) : std::string("(error object is not a string)");
    lua_pop(state, 1);
    return true;
  }
  return false;
}

}  // namespace corvane

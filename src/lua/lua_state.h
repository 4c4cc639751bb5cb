#pragma once
// The Lua 5.1 state the engine owns; [lua] blocks of scenario files run in it
// when their file is loaded.
#include <string>

struct lua_State;

namespace corvane {

class CLuaState {
 public:
  CLuaState();
  ~CLuaState();
  CLuaState(const CLuaState&) = delete;
  CLuaState& operator=(const CLuaState&) = delete;

  // Runs a chunk. Returns true on failure with the error text in error.
  bool DoString(const std::string& code, const std::string& chunkName, std::string& error);
  lua_State* State() const { return state; }

 private:
  lua_State* state = nullptr;
};

}  // namespace corvane

#pragma once
// The engine with its Lua object: run Lua source in the engine's state,
// call a function with the engine's object, and read globals back.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "engine/wait_fixture.h"
#include "lua/lua_binding.h"

namespace corvane::testing {

class LuaTest : public WaitTest {
 protected:
  CLua& Lua() { return engine->Lua(); }
  // Runs code as the body of a function called with the object as e.
  // True when the call failed.
  bool WithObject(const std::string& body) {
    if (Lua().RunSource("function probe(e) " + body + "\nend", "probe")) {
      ADD_FAILURE() << Lua().LastError();
      return true;
    }
    return Lua().CallFunction("probe", {});
  }
  // A global as Lua's tostring shows it ("nil" for none).
  std::string Global(const std::string& name) {
    lua_State* L = Lua().State();
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name.c_str());
    lua_call(L, 1, 1);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string value(text, length);
    lua_pop(L, 1);
    return value;
  }
  // Lines of the log that contain the text.
  int LogCount(const std::string& text) {
    int count = 0;
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }
};

}  // namespace corvane::testing

#pragma once
// The methods of CLua instances, called with the colon syntax. A wrong
// argument stores the method's message as the binding's last error and
// answers nil; it never raises.
#include <vector>

struct lua_State;

namespace corvane {

struct CLuaMethod {
  const char* name;
  int (*function)(lua_State*);
};

const std::vector<CLuaMethod>& LuaMethods();

}  // namespace corvane

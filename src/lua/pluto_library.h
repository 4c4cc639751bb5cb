#pragma once
// The persistence library scripts see as the global "pluto":
//   pluto.persist(permanents, value) -> string
//   pluto.unpersist(permanents, string) -> value
// For persist the permanents table maps objects to keys, for unpersist keys
// to objects, so a game can name the functions and objects that stay
// outside the data. Only data is ever written (pluto_format.h).
struct lua_State;

namespace corvane {

void OpenPlutoLibrary(lua_State* L);

}  // namespace corvane

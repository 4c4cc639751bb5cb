// Unpersists arbitrary bytes as pluto data (as a save or the network would
// bring them), with a permanents table holding a function and a table.
// Whatever reads must persist again and read back. (Byte equality is not
// asked: a table's iteration order depends on how it was filled, and a
// table shared along two paths may be met first along the deeper one, so
// only the nesting limit may stop the second write.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "lua/lua_binding.h"

namespace {

using namespace corvane;

CLua& Binding() {
  static CLua lua(nullptr);
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    const char* setup =
        "shared = {}\n"
        "readPerms = {fn = print, [1] = shared}\n"
        "writePerms = {[print] = 'fn', [shared] = 1}\n"
        "function roundTrip(bytes)\n"
        "  local value = pluto.unpersist(readPerms, bytes)\n"
        "  local ok, again = pcall(pluto.persist, writePerms, value)\n"
        "  if not ok then assert(again:find('too deeply'), again) return end\n"
        "  pluto.unpersist(readPerms, again)\n"
        "end";
    if (lua.RunSource(setup, "setup")) std::abort();
  }
  return lua;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CLua& lua = Binding();
  lua_State* L = lua.State();
  bool unstable = false;
  lua.Protected([&](lua_State* L) {
    lua_getglobal(L, "pluto");
    lua_getfield(L, -1, "unpersist");
    lua_getglobal(L, "readPerms");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    // Malformed bytes raise; that is the expected outcome, not a finding.
    if (lua_pcall(L, 2, 1, 0) != 0) return;
    lua_getglobal(L, "roundTrip");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 1, 0, 0) != 0) unstable = true;
  });
  if (unstable) std::abort();
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

/*
 * Serialises one Lua value into the byte format by a recursive walk: primitives are written
 * inline, other values are first looked up in the permanents table, and tables are written with
 * their metatable and pairs. A map from table address to number turns repeated and cyclic tables
 * into references.
 */
#include "lua/pluto_persist.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <lua.hpp>

#include "lua/pluto_format.h"

namespace corvane {
namespace {

namespace fmt = pluto_format;

class CPersistWriter {
 public:
  CPersistWriter(lua_State* L, int permanents) : L(L), permanents(permanents) {}

  void Write(int index, int depth) {
    // Made absolute because the walk pushes keys, values and metatables, which would shift a
    // relative index.
    if (index < 0) index = lua_gettop(L) + index + 1;
    switch (lua_type(L, index)) {
      case LUA_TNIL: Byte(fmt::kNil); return;
      case LUA_TBOOLEAN: Byte(lua_toboolean(L, index) ? fmt::kTrue : fmt::kFalse); return;
      case LUA_TNUMBER: Number(lua_tonumber(L, index)); return;
      case LUA_TSTRING: String(index); return;
      default: break;
    }
    // Booleans, numbers and strings never reach this lookup, so they are always written as data.
    if (WritePermanent(index)) return;
    if (!lua_istable(L, index))
      luaL_error(L, "pluto: a %s is not data and not a permanent", luaL_typename(L, index));
    if (depth >= fmt::kMaxDepth) luaL_error(L, "pluto: tables nested too deeply");
    if (!lua_checkstack(L, 4)) luaL_error(L, "pluto: out of stack");

    const void* identity = lua_topointer(L, index);
    auto seenAt = seen.find(identity);
    if (seenAt != seen.end()) {
      Byte(fmt::kReference);
      Word(seenAt->second);
      return;
    }
    // The number is taken before the contents are written, so a cycle such as t.self = t writes
    // table 0, then key "self", then reference 0.
    const uint32_t number = static_cast<uint32_t>(seen.size());
    seen.emplace(identity, number);
    Byte(fmt::kTable);
    if (lua_getmetatable(L, index)) {
      Write(-1, depth + 1);
      lua_pop(L, 1);
    } else {
      Byte(fmt::kNil);
    }
    lua_pushnil(L);
    // lua_next leaves key and value on top; only the value is popped, so the key drives the next
    // step.
    while (lua_next(L, index)) {
      Write(-2, depth + 1);
      Write(-1, depth + 1);
      lua_pop(L, 1);
    }
    // Nil can never be a table key, so it marks the end of the pairs.
    Byte(fmt::kNil);
  }

  std::string out{fmt::kSignature, sizeof fmt::kSignature};

 private:
  bool WritePermanent(int index) {
    lua_pushvalue(L, index);
    lua_rawget(L, permanents);
    const int keyType = lua_type(L, -1);
    if (keyType == LUA_TNIL) {
      lua_pop(L, 1);
      return false;
    }
    if (keyType != LUA_TBOOLEAN && keyType != LUA_TNUMBER && keyType != LUA_TSTRING)
      luaL_error(L, "pluto: a permanent's key must be a boolean, a number or a string");
    Byte(fmt::kPermanent);
    // The key is a boolean, number or string, so this call writes it inline and never recurses.
    Write(-1, 0);
    lua_pop(L, 1);
    return true;
  }

  void Byte(uint8_t value) { out.push_back(static_cast<char>(value)); }
  void Word(uint32_t value) {
    // Least significant byte first: 0x01020304 becomes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(value >> shift));
  }
  void Number(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Byte(fmt::kNumber);
    for (int shift = 0; shift < 64; shift += 8) Byte(static_cast<uint8_t>(bits >> shift));
  }
  void String(int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    if (length > UINT32_MAX) luaL_error(L, "pluto: string too long");
    Byte(fmt::kString);
    Word(static_cast<uint32_t>(length));
    out.append(text, length);
  }

  lua_State* L;
  int permanents;
  // Tables by identity; all of them stay reachable from the value while
  // it is written, so an address cannot be reused meanwhile.
  std::unordered_map<const void*, uint32_t> seen;
};

}  // namespace

std::string PersistLuaValue(lua_State* L, int permanents, int value) {
  if (permanents < 0) permanents = lua_gettop(L) + permanents + 1;
  CPersistWriter writer(L, permanents);
  writer.Write(value, 0);
  return std::move(writer.out);
}

}  // namespace corvane

/*
 * Rebuilds one value from the byte format, mirroring the writer: Read dispatches on each tag and
 * recurses for tables and permanent keys, and every table it starts is appended to a list table on
 * the stack so later references can find it. UnpersistLuaValue checks the signature, reads exactly
 * one value, rejects trailing bytes and then removes the list so only the value is left.
 */
#include "lua/pluto_unpersist.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "lua/pluto_format.h"

namespace corvane {
namespace {

namespace fmt = pluto_format;

class CUnpersistReader {
 public:
  CUnpersistReader(lua_State* L, int permanents, int tables, std::string_view bytes)
      : L(L), permanents(permanents), tables(tables), bytes(bytes) {}

  // Pushes one value.
  void Read(int depth) {
    if (depth >= fmt::kMaxDepth) Fail("tables nested too deeply");
    if (!lua_checkstack(L, 4)) Fail("out of stack");
    switch (Byte()) {
      case fmt::kNil: lua_pushnil(L); return;
      case fmt::kFalse: lua_pushboolean(L, 0); return;
      case fmt::kTrue: lua_pushboolean(L, 1); return;
      case fmt::kNumber: lua_pushnumber(L, Number()); return;
      case fmt::kString: {
        const uint32_t length = Word();
        Need(length);
        lua_pushlstring(L, bytes.data() + position, length);
        position += length;
        return;
      }
      case fmt::kTable: ReadTable(depth); return;
      case fmt::kReference: {
        const uint32_t number = Word();
        // Numbers run from 0 in start order and sit in the list from index 1; number 3 needs at
        // least four tables begun.
        if (number >= tableCount) Fail("reference to a table not read yet");
        lua_rawgeti(L, tables, static_cast<int>(number) + 1);
        return;
      }
      case fmt::kPermanent: {
        Read(depth + 1);
        const int keyType = lua_type(L, -1);
        if (keyType != LUA_TBOOLEAN && keyType != LUA_TNUMBER && keyType != LUA_TSTRING)
          Fail("bad permanent key");
        if (keyType == LUA_TNUMBER && std::isnan(lua_tonumber(L, -1))) Fail("bad permanent key");
        // The key on top is replaced by the object the permanents table holds under it.
        lua_rawget(L, permanents);
        if (lua_isnil(L, -1)) Fail("unknown permanent");
        return;
      }
      default: Fail("unknown tag");
    }
  }

  bool AtEnd() const { return position == bytes.size(); }
  void Skip(size_t count) {
    Need(count);
    position += count;
  }
  [[noreturn]] void Fail(const char* what) {
    luaL_error(L, "pluto: %s at byte %d", what, static_cast<int>(position));
    __builtin_unreachable();  // luaL_error raises
  }

 private:
  void ReadTable(int depth) {
    // Numbered tables live in a list on the stack until the end: later
    // references, cycles included, find them there.
    if (tableCount >= static_cast<uint32_t>(INT32_MAX - 1)) Fail("too many tables");
    lua_newtable(L);
    // One copy goes into the list, the other stays on the stack as the result.
    lua_pushvalue(L, -1);
    lua_rawseti(L, tables, static_cast<int>(++tableCount));
    // The table is listed before its metatable and pairs are read, so both may refer back to it.
    Read(depth + 1);
    if (lua_istable(L, -1))
      lua_setmetatable(L, -2);
    else if (lua_isnil(L, -1))
      lua_pop(L, 1);
    else
      Fail("metatable is not a table");
    for (;;) {
      Read(depth + 1);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
      }
      if (lua_type(L, -1) == LUA_TNUMBER && std::isnan(lua_tonumber(L, -1))) Fail("key is NaN");
      Read(depth + 1);
      // Raw set, because the metatable is already attached and its __newindex must not run while
      // loading.
      lua_rawset(L, -3);
    }
  }

  void Need(uint64_t count) {
    // Compared against the remaining bytes so no sum can overflow; position never exceeds the
    // size.
    if (count > static_cast<uint64_t>(bytes.size()) - position) Fail("data ends early");
  }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(bytes[position++]);
  }
  uint32_t Word() {
    Need(4);
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[position++])) << (8 * i);
    return value;
  }
  double Number() {
    Need(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[position++])) << (8 * i);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  lua_State* L;
  int permanents;
  int tables;
  std::string_view bytes;
  size_t position = 0;
  uint32_t tableCount = 0;
};

}  // namespace

void UnpersistLuaValue(lua_State* L, int permanents, std::string_view bytes) {
  if (permanents < 0) permanents = lua_gettop(L) + permanents + 1;
  lua_newtable(L);
  const int tables = lua_gettop(L);
  CUnpersistReader reader(L, permanents, tables, bytes);
  if (bytes.size() < sizeof fmt::kSignature ||
      std::memcmp(bytes.data(), fmt::kSignature, sizeof fmt::kSignature) != 0)
    reader.Fail("not persisted data");
  reader.Skip(sizeof fmt::kSignature);
  reader.Read(0);
  if (!reader.AtEnd()) reader.Fail("bytes after the value");
  // The list sat below the value, so removing it leaves the value on top.
  lua_remove(L, tables);
}

}  // namespace corvane

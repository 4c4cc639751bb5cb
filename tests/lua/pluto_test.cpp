// The pluto library: data round trips with cycles, shared tables,
// metatables and permanents; code is refused; malformed bytes fail cleanly.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "lua/lua_binding.h"

namespace corvane::testing {
namespace {

// Tests pluto.persist and pluto.unpersist in a CLua constructed with nullptr, reading results back
// through Lua globals.
class PlutoTest : public ::testing::Test {
 protected:
  // Runs Lua source; the test fails with Lua's message when it raises.
  void Run(const std::string& code) { ASSERT_FALSE(lua.RunSource(code, "test")) << lua.LastError(); }
  // The error of source that must raise.
  std::string Failure(const std::string& code) {
    // RunSource returns true when the code raised, and the error is then read back from LastError.
    EXPECT_TRUE(lua.RunSource(code, "test")) << code;
    return lua.LastError();
  }
  std::string Bytes(const std::string& global) {
    lua_State* L = lua.State();
    lua_getglobal(L, global.c_str());
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    // lua_tolstring gives null for a global that is neither string nor number; that case becomes
    // an empty string.
    std::string out = bytes ? std::string(bytes, length) : std::string();
    lua_pop(L, 1);
    return out;
  }
  // Unpersists bytes as the global "data" from Lua; true on failure.
  bool Unpersist(const std::string& bytes) {
    lua_State* L = lua.State();
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, "data");
    // The bytes travel through a global so that unpersist receives them as a Lua string with any
    // embedded zeros kept. value holds the result.
    return lua.RunSource("value = pluto.unpersist({}, data)", "unpersist");
  }

  CLua lua{nullptr};
};

// Each scalar must come back equal and of the same type, including a string with an embedded zero
// and the empty string. NaN is checked on its own since it never equals itself, and nil
// round-trips as well.
TEST_F(PlutoTest, ScalarsAndStringsRoundTrip) {
  Run("local values = {0, -1.5, 2^53, 1/0, -1/0, 'text', 'with\\0zero', '', true, false}\n"
      "for i, v in ipairs(values) do\n"
      "  local back = pluto.unpersist({}, pluto.persist({}, v))\n"
      "  assert(back == v and type(back) == type(v), i)\n"
      "end\n"
      "local nan = pluto.unpersist({}, pluto.persist({}, 0/0)); assert(nan ~= nan)\n"
      "assert(pluto.unpersist({}, pluto.persist({}, nil)) == nil)");
}

// The result is a new table, but identity inside it is kept: self references, a shared table
// reached by two keys and also used as a key, and one metatable shared by two tables.
TEST_F(PlutoTest, CyclesSharedTablesAndMetatablesRoundTrip) {
  Run("local shared = {name = 'shared'}\n"
      "local meta = {__index = {inherited = 7}}\n"
      "local root = setmetatable({a = shared, b = shared, list = {1, 2, 3}}, meta)\n"
      "root.self = root; root[shared] = 'table key'; root.deep = {{{{root}}}}\n"
      "local other = setmetatable({}, meta)\n"
      "root.other = other\n"
      "local back = pluto.unpersist({}, pluto.persist({}, root))\n"
      "assert(back ~= root)\n"
      "assert(back.self == back and back.deep[1][1][1][1] == back)\n"
      "assert(back.a == back.b and back.a.name == 'shared')\n"
      "assert(back[back.a] == 'table key')\n"
      "assert(getmetatable(back) == getmetatable(back.other) and back.inherited == 7)\n"
      "assert(#back.list == 3 and back.list[3] == 3)");
}

// The first table given to persist maps values to names, and the one given to unpersist maps those
// names back. Here f becomes g on reading, its second reference comes back as g too, and the
// thread becomes the string thread.
TEST_F(PlutoTest, PermanentsStandForCodeAndObjects) {
  Run("local function f() return 'f' end\n"
      "local value = {fn = f, print = print, co = coroutine.create(f), same = f}\n"
      "bytes = pluto.persist({[f] = 'fn', [print] = 1, [value.co] = true}, value)\n"
      "local g = function() return 'g' end\n"
      "local back = pluto.unpersist({fn = g, [1] = print, [true] = 'thread'}, bytes)\n"
      "assert(back.fn == g and back.same == g and back.print == print and back.co == 'thread')\n"
      "local t = {}\n"
      "assert(pluto.unpersist({name = t}, pluto.persist({[t] = 'name'}, {t, t}))[2] == t)");
  // No code is stored: the bytes are the same however big f's body grows.
  EXPECT_EQ(Bytes("bytes").find("return"), std::string::npos);
}

// Each value holds or reaches something that is not data, including a function hidden in a
// metatable's __index, and the message names its type. A permanent whose name is a table fails
// with the key message, and a chain of 1000 nested tables fails as too deep.
TEST_F(PlutoTest, CodeAndForeignObjectsAreRefused) {
  struct CCase {
    const char* value;
    const char* message;
  } cases[] = {
      {"function() end", "function is not data"},
      {"{nested = {print}}", "function is not data"},
      {"coroutine.create(function() end)", "thread is not data"},
      {"newproxy()", "userdata is not data"},
      {"setmetatable({}, {__index = print})", "function is not data"},
  };
  for (const CCase& c : cases) {
    const std::string error = Failure(std::string("pluto.persist({}, ") + c.value + ")");
    EXPECT_NE(error.find(c.message), std::string::npos) << c.value << ": " << error;
  }
  EXPECT_NE(Failure("pluto.persist({[print] = {}}, print)").find("key must be"), std::string::npos);
  EXPECT_NE(Failure("local t = {} for i = 1, 1000 do t = {t} end pluto.persist({}, t)").find("too deeply"),
            std::string::npos);
}

// Every prefix of a valid persisted value, from zero bytes up to one byte short, must fail. The
// full bytes must succeed, and one extra byte after them is refused.
TEST_F(PlutoTest, EveryCutOfValidBytesFailsCleanly) {
  Run("local t = {1, 'two', {3}, x = true}; t.self = t; setmetatable(t, {m = 1}); bytes = pluto.persist({}, t)");
  const std::string bytes = Bytes("bytes");
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_TRUE(Unpersist(bytes.substr(0, cut))) << cut;
  EXPECT_FALSE(Unpersist(bytes)) << lua.LastError();
  EXPECT_TRUE(Unpersist(bytes + "x"));
  EXPECT_NE(lua.LastError().find("bytes after the value"), std::string::npos);
}

// Each hand-written byte string is paired with a fragment its error must contain. The cases cover
// a bad signature, an unknown tag, a length past the end, references to tables not yet read, a
// non-table metatable, a NaN key, unknown or bad permanents, and nesting that is too deep.
TEST_F(PlutoTest, MalformedBytesAreRefused) {
  const std::string sig("CVP\x01", 4);
  struct CCase {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "not persisted data"},
      {"XVP\x01\x00", "not persisted data"},
      {sig + "\x09", "unknown tag"},
      {sig + std::string("\x04\xff\xff\xff\xff", 5), "data ends early"},
      {sig + std::string("\x06\x00\x00\x00\x00", 5), "table not read yet"},
      {sig + std::string("\x05\x00\x06\x01\x00\x00\x00\x00\x00", 9), "table not read yet"},
      {sig + std::string("\x05\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 11), "metatable is not a table"},
      {sig + std::string("\x05\x00\x03\x00\x00\x00\x00\x00\x00\xf8\x7f\x02\x00", 13), "key is NaN"},
      {sig + std::string("\x07\x04\x01\x00\x00\x00k", 7), "unknown permanent"},
      {sig + std::string("\x07\x05\x00\x00", 4), "bad permanent key"},
      {sig + std::string(2000, '\x05'), "too deeply"},
  };
  for (const CCase& c : cases) {
    EXPECT_TRUE(Unpersist(c.bytes));
    EXPECT_NE(lua.LastError().find(c.message), std::string::npos) << lua.LastError();
  }
}

}  // namespace
}  // namespace corvane::testing

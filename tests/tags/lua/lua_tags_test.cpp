// calllua: dotted function names, the parameters table, and the failures
// it reports at the block's line.
#include "lua/lua_fixture.h"
#include "lua/mt19937_reference.h"

namespace corvane::testing {
namespace {

// The expression a=$1+1 reaches Lua already evaluated, as 2. The parameters table holds the tag's
// own function name beside a, so pairs counts 2 keys. Globals are compared as strings, so a
// boolean reads back as "true".
TEST_F(LuaTest, CallluaPassesTheObjectAndAllParameters) {
  Boot("[lua]function onFrame(e, p)\n"
       "  isObject = getmetatable(e) == 'CLua'; sum = e:var('1+2')\n"
       "  a = p.a; fn = p['function']; count = 0; for k in pairs(p) do count = count + 1 end\n"
       "end[/lua]\n"
       "[calllua function=onFrame a=$1+1][stop]\n");
  EXPECT_EQ(Global("isObject"), "true");
  EXPECT_EQ(Global("sum"), "3");
  EXPECT_EQ(Global("a"), "2");
  EXPECT_EQ(Global("fn"), "onFrame");
  EXPECT_EQ(Global("count"), "2");
}

struct CDottedName {
  const char* name;
  const char* logged;  // "" when the call works
};

TEST_F(LuaTest, DottedNamesWalkFromTheGlobals) {
  const CDottedName cases[] = {
      {"a.b.c", ""},
      {"a.b", ""},  // a table with __call is no function
      {"a.missing.c", "[Lua] 指定されたメソャhが見つかりません"},
      {"n.x", "[Lua] 指定されたメソャhが見つかりません"},
      {"missing", "[Lua] 指定されたメソャhが見つかりません"},
      {"", "[Lua] 指定されたメソャhが見つかりません"},
      {"a..c", "[Lua] 指定されたメソャhが見つかりません"},
      {"raising.x", "[Lua] "},
      {"s.len", "bad argument"},
  };
  std::string script =
      "[lua]a = {b = setmetatable({c = function(e) hits = (hits or 0) + 1 end}, {__call = function() end})}\n"
      "n = 5; s = 'text'\n"
      "raising = setmetatable({}, {__index = function(t, k) error('no field ' .. k) end})[/lua]\n";
  for (const CDottedName& c : cases) script += std::string("[calllua function=\"") + c.name + "\"]\n";
  script += "[stop]\n";
  Boot(script);
  // Only the function at a.b.c increments hits, so one successful call leaves it at 1.
  EXPECT_EQ(Global("hits"), "1");
  // a.b is a table: not found.
  EXPECT_EQ(LogCount("main.iet(5): [Lua] 指定されたメソャhが見つかりません"), 1);
  EXPECT_EQ(LogCount("main.iet(6): [Lua] 指定されたメソャhが見つかりません"), 1);
  // The error raised by raising's __index names the key, so one log line can match both counts.
  EXPECT_EQ(LogCount("main.iet(11): [Lua] ") + LogCount("no field x"), 2);
  EXPECT_EQ(LogCount("main.iet(12): [Lua] "), 1);
  EXPECT_EQ(LogCount("bad argument"), 1);
  // One "[Lua]" line for each script line from 5 to 12.
  EXPECT_EQ(LogCount("[Lua]"), 8);
}

TEST_F(LuaTest, LuaBlockErrorsAreLoggedAtTheirLine) {
  Boot("\n[lua] this is not Lua [/lua][lua]error('raised')[/lua][var name=after data=1][stop]\n");
  EXPECT_EQ(LogCount("main.iet(2): [Lua] "), 2);
  EXPECT_EQ(LogCount("raised"), 1);
  EXPECT_EQ(Var("after"), "1");
}

TEST_F(LuaTest, RaisingFunctionsAndErrorObjects) {
  Boot("[lua]function fails(e) error('broken') end\nfunction throwsTable(e) error({}) end[/lua]\n"
       "[calllua function=fails][calllua function=throwsTable][var name=after data=1][stop]\n");
  EXPECT_EQ(LogCount("main.iet(3): [Lua] "), 2);
  EXPECT_EQ(LogCount("broken"), 1);
  EXPECT_EQ(LogCount("(error object is a table value)"), 1);
  EXPECT_EQ(Var("after"), "1");
}

TEST_F(LuaTest, HandlerBlocksCallLua) {
  Boot("[lua]function onKey(e, p) keyed = p.tag end[/lua]\n"
       "[setonpush key=65 handler=calllua function=onKey tag=fromHandler][stop]\n");
  Press(kKeyA);
  EXPECT_EQ(Global("keyed"), "fromHandler");
}

// The generator is seeded from the calendar seconds, so fixing them fixes every draw. Each draw
// consumes one output, whether it comes from var or from Lua.
TEST_F(LuaTest, RandomSharesOneGeneratorWithVar) {
  // Same values whether drawn by Lua or by var: one generator.
  clock->SetCalendarSeconds(1234567);
  Boot("[lua]function draw(e) drawn = e:random() end[/lua]\n"
       "[var name=r0 system=random][calllua function=draw][var name=r2 system=random min=10 max=19][stop]\n");
  // An independent generator seeded the same way, itself checked against
  // the published 10000th output of the default seed.
  CMt19937Reference check;
  // Checks the reference generator against the default-seed value before trusting it.
  uint32_t tenThousandth = 0;
  for (int i = 0; i < 10000; ++i) tenThousandth = check.Next();
  ASSERT_EQ(tenThousandth, 4123659995u);
  CMt19937Reference reference(1234567u);
  // Keeps bits 15 to 30 of each output, a value from 0 to 65535.
  const uint32_t r0 = (reference.Next() >> 15) & 0xFFFF;
  const uint32_t r1 = (reference.Next() >> 15) & 0xFFFF;
  const uint32_t r2 = (reference.Next() >> 15) & 0xFFFF;
  EXPECT_EQ(Var("r0"), std::to_string(r0));
  EXPECT_EQ(Global("drawn"), std::to_string(r1));
  // min=10 max=19 maps a draw into ten values. For example, 12345 % 10 + 10 = 15.
  EXPECT_EQ(Var("r2"), std::to_string(r2 % 10 + 10));
}

}  // namespace
}  // namespace corvane::testing

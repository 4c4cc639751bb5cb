// The engine's calls into Lua: the tag filter before script blocks, the
// frame, click-wait, save and load hooks, and what a reset keeps.
#include "lua/lua_fixture.h"

namespace corvane::testing {
namespace {

TEST_F(LuaTest, FilterDropsScriptBlocksButNotLuaBuiltOnes) {
  Boot("[lua]function install(e)\n"
       "  e:setTagFilter{var = function(e, p) seen = (seen or '') .. p.name .. ',' return p.name == 'dropped' end}\n"
       "end\n"
       "function fromLua(e) e:tag{'var', name='dropped', data='lua'} e:enqueueTag{'var', name='queued', data='q'} end"
       "[/lua]\n"
       "[calllua function=install][var name=dropped data=script][var name=kept data=$1+1]"
       "[calllua function=fromLua][stop]\n");
  EXPECT_EQ(Var("dropped"), "lua");
  EXPECT_EQ(Var("kept"), "2");
  EXPECT_EQ(Var("queued"), "q");
  // The filter saw the script's blocks with their substituted values, and
  // not the blocks Lua built.
  EXPECT_EQ(Global("seen"), "dropped,kept,");
}

struct CFilterCase {
  const char* filter;  // Lua expression
  int logged;          // "[Lua] TagFilter var" lines for one var block
  bool ran;            // the var block ran
};

TEST_F(LuaTest, FilterCases) {
  const CFilterCase cases[] = {
      {"nil", 0, true},
      {"{}", 0, true},
      {"{var = 'not a function'}", 0, true},
      {"{var = function() return false end}", 0, true},
      {"{var = function() return nil end}", 0, true},
      {"{var = function() return 0 end}", 0, false},  // 0 is true in Lua
      {"{var = function() error('filter broke') end}", 1, true},
      {"'a string'", 0, true},  // strings index their library: no field var
      {"12", 0, true},          // nothing to index: no filter
      {"setmetatable({}, {__index = function() error('index broke') end})", 1, true},
      {"setmetatable({}, {__index = {var = function() return true end}})", 0, false},
  };
  Boot("[lua]function install(e, p) e:setTagFilter(loadstring('return ' .. p.filter)()) end[/lua]\n[stop]\n");
  for (const CFilterCase& c : cases) {
    SCOPED_TRACE(c.filter);
    log.clear();
    engine->Variables().SetString("x", "");
    engine->ExecuteBlock(CScriptBlock("calllua", {{"function", "install"}, {"filter", c.filter}}, 5), false);
    engine->ExecuteBlock(CScriptBlock("var", {{"name", "x"}, {"data", "ran"}}, 6), false);
    EXPECT_EQ(LogCount("[Lua] TagFilter var: "), c.logged);
    EXPECT_EQ(Var("x"), c.ran ? "ran" : "");
    // Internal blocks are never filtered.
    engine->ExecuteBlock(CScriptBlock("var", {{"name", "y"}, {"data", c.filter}}, 7), true);
    EXPECT_EQ(Var("y"), c.filter);
  }
}

TEST_F(LuaTest, FailingHookLogsOnceAndIsUnhooked) {
  Boot("[lua]function hook(e) e:setEventHandler{onEnterFrame='missingFunction'} end[/lua]\n"
       "[calllua function=hook][stop]\n");
  Steps(5);
  EXPECT_EQ(LogCount("[Lua] onEnterFrame missingFunction: 指定されたメソャhが見つかりません"), 1);
  EXPECT_EQ(LogCount("[Lua]"), 1);
  EXPECT_TRUE(Lua().Hook(ELuaHook::kEnterFrame).empty());
}

TEST_F(LuaTest, RaisingHookLogsOnceAndIsUnhooked) {
  Boot("[lua]function tick(e) ticks = (ticks or 0) + 1 if ticks == 3 then error('third') end end\n"
       "function hook(e) e:setEventHandler{onEnterFrame='tick'} end[/lua]\n"
       "[calllua function=hook][stop]\n");
  Steps(6);
  EXPECT_EQ(Global("ticks"), "3");
  EXPECT_EQ(LogCount("[Lua] onEnterFrame tick: "), 1);
  EXPECT_EQ(LogCount("third"), 1);
}

TEST_F(LuaTest, ClickWaitHooksInAndOut) {
  Boot("[lua]function hook(e) e:setEventHandler{onClickWait='waitIn', onClickWaitOut='waitOut', other='x', [1]='y'} end\n"
       "function waitIn(e) trail = (trail or '') .. 'in' .. e:getScriptStatus() .. ',' end\n"
       "function waitOut(e) trail = (trail or '') .. 'out' .. e:getScriptStatus() .. ',' end[/lua]\n"
       "[calllua function=hook]first@second@[stop]\n");
  EXPECT_EQ(Global("trail"), "in1,");
  Press(kKeyEnter);
  EXPECT_EQ(Global("trail"), "in1,out0,in1,");
  Press(kKeyEnter);
  EXPECT_EQ(Global("trail"), "in1,out0,in1,out0,");
}

TEST_F(LuaTest, SaveAndLoadHooksGetTheFileName) {
  Boot("[lua]function hook(e) e:setEventHandler{onSave='saving', onLoad='loading'} end\n"
       "function saving(e, p) saved = (saved or '') .. p.file .. ',' e:tag{'var', name='g.fromHook', data='1'} end\n"
       "function loading(e, p) loaded = p.file end[/lua]\n"
       "[calllua function=hook][var name=g.x data=1][stop]\n");
  // The stop wrote both files. Each image was made before its hook ran, so
  // what the hook set reaches the next save, not this one.
  EXPECT_EQ(Global("saved"), "saveg.dat,system.dat,");
  CCorvaneVariables fresh;
  ReadMarks marks;
  ASSERT_FALSE(engine->SaveFiles().LoadSystemFile("saveg.dat", kSaveKindGlobal, fresh, marks));
  EXPECT_EQ(fresh.GetString("g.x"), "1");
  EXPECT_EQ(fresh.GetString("g.fromHook"), "");
  // Reading the global file is no load of a slot: onLoad waits for one.
  EXPECT_EQ(Global("loaded"), "nil");
}

TEST_F(LuaTest, ResetClearsHooksButKeepsGlobalsAndFilter) {
  Boot("[lua]function hook(e) e:setEventHandler{onEnterFrame='tick'} e:setTagFilter{} kept = 'yes' end\n"
       "function tick(e) end[/lua]\n[calllua function=hook][stop]\n");
  ASSERT_EQ(Lua().Hook(ELuaHook::kEnterFrame), "tick");
  ASSERT_FALSE(engine->Reset());
  EXPECT_TRUE(Lua().Hook(ELuaHook::kEnterFrame).empty());
  EXPECT_EQ(Global("kept"), "yes");
  EXPECT_TRUE(Lua().HasTagFilter());
}

TEST_F(LuaTest, IncludeRunsADiskFileOnce) {
  game.Write("counter.lua", "included = (included or 0) + 1\nif included then error('after counting') end\n");
  game.Write("binary.lua", std::string("\x1bLua\x51\x00", 6));
  Boot("[lua]function go(e, p) e:include(p.file) end[/lua]\n[stop]\n");
  struct CCase {
    const char* file;
    const char* error;  // part of the last error
  } cases[] = {
      {"counter.lua", "after counting"},
      {"missing.lua", "includeメソャhで対象のファイルが見つかりません"},
      {"binary.lua", "binary Lua chunks are refused"},
  };
  for (const CCase& c : cases) {
    Lua().SetLastError("");
    EXPECT_FALSE(Lua().CallFunction("go", {{"file", c.file}}));
    EXPECT_NE(Lua().LastError().find(c.error), std::string::npos) << c.file << ": " << Lua().LastError();
  }
  EXPECT_EQ(Global("included"), "1");
}

TEST_F(LuaTest, SourceTextRefusesBinaryChunks) {
  Boot("[stop]\n");
  // A real precompiled chunk, made by the state itself.
  ASSERT_FALSE(Lua().RunSource("chunk = string.dump(function() ran = true end)", "dump"));
  lua_State* L = Lua().State();
  lua_getglobal(L, "chunk");
  size_t length = 0;
  const char* bytes = lua_tolstring(L, -1, &length);
  std::string chunk(bytes, length);
  lua_pop(L, 1);
  ASSERT_EQ(chunk.substr(0, 4), "\x1bLua");
  EXPECT_TRUE(Lua().RunSource(chunk, "network"));
  EXPECT_EQ(Lua().LastError(), "binary Lua chunks are refused");
  EXPECT_EQ(Global("ran"), "nil");
  EXPECT_FALSE(Lua().RunSource("ran = 'text'", "text"));
  EXPECT_EQ(Global("ran"), "text");
}

}  // namespace
}  // namespace corvane::testing

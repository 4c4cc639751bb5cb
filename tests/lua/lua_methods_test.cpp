// The methods of the Lua object: wrong arguments store the method's own
// message and answer nil without raising; right ones reach the interpreter.
#include <cmath>
#include <cstdint>

#include "lua/lua_fixture.h"

namespace corvane::testing {
namespace {

// One call on the engine's object that must fail, paired with the exact text LastError must hold
// afterwards.
struct CWrongArgument {
  std::string call;     // Lua expression on e
  const char* message;  // the last error text it leaves
};

// Values refused where a string is needed, including an object the script builds itself with
// CLua().
const char* const kNotString[] = {"12", "{}", "true", "nil", "function() end", "CLua()"};
// A numeric string checks that no coercion happens, and 0/0, 1/0 and -1/0 give NaN and the
// infinities, so a value of Lua number type must still be finite to pass.
const char* const kNotNumber[] = {"'12'", "{}", "true", "nil", "0/0", "1/0", "-1/0"};
const char* const kNotTable[] = {"'x'", "12", "true", "nil", "function() end"};

// Expands each method with each refused value into call text such as e:include(12), paired with
// the message that call must leave.
std::vector<CWrongArgument> WrongArguments() {
  std::vector<CWrongArgument> cases;
  auto add = [&](const char* method, const char* const* arguments, size_t count, const char* message) {
    for (size_t i = 0; i < count; ++i) cases.push_back({std::string("e:") + method + "(" + arguments[i] + ")", message});
  };
  // The counts 6, 7 and 5 must match the lengths of the arrays above; a value added to an array
  // without raising its count here is never tried.
  auto strings = [&](const char* method, const char* message) { add(method, kNotString, 6, message); };
  auto numbers = [&](const char* method, const char* message) { add(method, kNotNumber, 7, message); };
  auto tables = [&](const char* method, const char* message) { add(method, kNotTable, 5, message); };
  strings("include", "includeメソャhの引数が不正です");
  strings("debug", "debugメソャhの引数が不正です");
  strings("var", "varメソャhの引数が不正です");
  // tag and enqueueTag take strings and tables.
  const char* const notTag[] = {"12", "true", "nil", "function() end", "{'wait', time=0/0}"};
  // The last entry is a table of the right type whose wait time is NaN, so a well-typed tag with a
  // bad value still fails. enqueueTag is expected to leave the same tag message.
  add("tag", notTag, 5, "tagメソャhの引数が不正です");
  add("enqueueTag", notTag, 5, "tagメソャhの引数が不正です");
  numbers("setScriptStatus", "setScriptStatusメソャhの引数が不正です");
  tables("setScriptStack", "setScriptStackメソャhの引数が不正です");
  tables("getScriptBlock", "getScriptBlockメソャhの引数が不正です");
  tables("setEventHandler", "setEventHandlerメソャhの引数が不正です");
  numbers("isPush", "isPushメソャhの引数が不正です");
  numbers("isDown", "isDownメソャhの引数が不正です");
  numbers("isDownEdge", "isDownEdgeメソャhの引数が不正です");
  numbers("isUpEdge", "isUpEdgeメソャhの引数が不正です");
  numbers("isDecide", "isDecideメソャhの引数が不正です");
  // Tables of the wrong shape.
  const char* const badBlock[] = {"{}", "{file=12}", "{file='main.iet', index='0'}", "{file='main.iet', index=0/0}"};
  // Tables of the right type but the wrong shape: no file, a file that is not a string, a string
  // index, or a NaN index.
  add("getScriptBlock", badBlock, 4, "getScriptBlockメソャhの引数が不正です");
  const char* const missingBlock[] = {"{file='main.iet', index=-1}", "{file='main.iet', index=1000}",
                                      "{file='other.iet'}", "{file='main.iet', index=1e300}"};
  // These are well formed but name no loaded block: a negative index, an index past the end, a
  // file that is not loaded, or 1e300. They expect a longer message than the shape errors.
  add("getScriptBlock", missingBlock, 4, "getScriptBlockメソャhの引数が不正です。指定されたブロックは見つかりません");
  const char* const badStack[] = {"{index=-1}", "{index=1/0}", "{file='missing.iet'}", "{file='main.iet', index=-5}"};
  // A negative or infinite index, a file that does not exist, or a negative index into a real
  // file.
  add("setScriptStack", badStack, 4, "setScriptStackメソャhの引数が不正です");
  return cases;
}

// For each case LastError is cleared first, and the call is made inside type(). The Lua call must
// still succeed, which proves the method returned an explicit nil rather than raising or returning
// nothing. result then holds the string nil from type, which Global reads as nil.
TEST_F(LuaTest, WrongArgumentsStoreTheMessageAndAnswerNil) {
  Boot("[stop]\n");
  for (const CWrongArgument& c : WrongArguments()) {
    SCOPED_TRACE(c.call);
    Lua().SetLastError("");
    // Straight into type(), which raises when it is given no value at all.
    EXPECT_FALSE(WithObject("result = type(" + c.call + ")")) << Lua().LastError();
    EXPECT_EQ(Lua().LastError(), c.message);
    EXPECT_EQ(Global("result"), "nil");
  }
  // Nothing moved: the failed setScriptStack calls changed no position.
  EXPECT_EQ(engine->Caret().file, "main.iet");
}

// ini.Charset is set on the dynamic-variables singleton before Boot, and LastError is then
// compared byte for byte.
TEST_F(LuaTest, MessagesAreStoredInTheGamesCharset) {
  CDynamicVariables::Instance().SetString("ini.Charset", "Shift_JIS");
  Boot("[stop]\n");
  ASSERT_FALSE(WithObject("e:include(12)"));
  // "includeメソャhの引数が不正です" in CP932.
  EXPECT_EQ(Lua().LastError(),
            "include\x83\x81\x83\x5c\x83\x83h\x82\xcc\x88\xf8\x90\x94\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7");
}

// An object built with CLua() inside Lua is tied to no engine. Each query on it returns nil, and
// the calls that would act leave no variable, error, filter or hook behind.
TEST_F(LuaTest, ObjectsMadeByScriptsReachNoEngine) {
  Boot("[stop]\n");
  ASSERT_FALSE(WithObject("local o = CLua()\n"
                          "r1 = o:now(); r2 = o:random(); r3 = o:var('1+1'); r4 = o:getScriptStatus()\n"
                          "o:tag{'var', name='x', data='1'}; o:include(12); o:setTagFilter({})\n"
                          "o:setEventHandler{onEnterFrame='f'}; r5 = o:getMousePoint()"));
  for (const char* name : {"r1", "r2", "r3", "r4", "r5"}) EXPECT_EQ(Global(name), "nil") << name;
  EXPECT_EQ(Var("x"), "");
  EXPECT_TRUE(Lua().LastError().empty());
  EXPECT_FALSE(Lua().HasTagFilter());
  EXPECT_TRUE(Lua().Hook(ELuaHook::kEnterFrame).empty());
}

// Methods called with a receiver other than the engine's object, or with nil as self, return nil
// instead of raising, so the whole chunk succeeds.
TEST_F(LuaTest, MethodsOnSomethingElseAnswerNil) {
  Boot("[stop]\n");
  // The methods taken off the object and called on other values.
  ASSERT_FALSE(WithObject("local now = e.now\nr1 = now({}) ; r2 = now(12); r3 = e.var(nil, '1')"));
  EXPECT_EQ(Global("r1"), "nil");
  EXPECT_EQ(Global("r2"), "nil");
  EXPECT_EQ(Global("r3"), "nil");
}

// var evaluates its argument as an engine expression: a+2 with a set to 40 gives 42, and two
// quoted strings added give xy. now matches the fixture's clock.
TEST_F(LuaTest, VarEvaluatesAndNowReadsTheClock) {
  Boot("[var name=a data=40][stop]\n");
  ASSERT_FALSE(WithObject("r1 = e:var('a+2'); r2 = e:var(\"'x'+'y'\"); r3 = e:now()"));
  EXPECT_EQ(Global("r1"), "42");
  EXPECT_EQ(Global("r2"), "xy");
  EXPECT_EQ(Global("r3"), std::to_string(clock->Now()));
}

// Table tags take the command from index 1 and parameters from string keys, and other keys are
// ignored. The expectations show -12.75 arriving as -12 and 1e20 written out in full digits. A
// table with no command runs nothing, and the string form exit ends the engine.
TEST_F(LuaTest, TagsBuiltFromStringsAndTables) {
  Boot("[stop]\n");
  ASSERT_FALSE(WithObject("e:tag{'var', name='a', data='text'}\n"
                          "e:tag{'var', name='b', data=-12.75}\n"
                          "e:tag{'var', name='c', data=1e20, [2]='ignored', flag=true}\n"
                          "e:tag{name='d', data='no name: nothing runs'}\n"
                          "e:tag('exit')"));
  EXPECT_EQ(Var("a"), "text");
  EXPECT_EQ(Var("b"), "-12");
  EXPECT_EQ(Var("c"), "100000000000000000000");
  EXPECT_EQ(Var("d"), "");
  EXPECT_EQ(engine->State(), kStateEnd);
}

// tag starts the wait at once inside calllua, so step is still empty after Boot. enqueueTag's
// block runs after calllua returns and before the next script block, which is why queued sees step
// as 1.
TEST_F(LuaTest, TagRunsAWaitAtOnceAndEnqueueTagBeforeTheNextBlock) {
  Boot("[lua]function waitNow(e) e:tag{'wait', time=100} end\n"
       "function later(e) e:enqueueTag{'var', name='queued', data='$step'} end[/lua]\n"
       "[calllua function=waitNow][var name=step data=1][calllua function=later][var name=step data=2][stop]\n");
  // The wait of 100 ms began in the first frame and holds the script.
  EXPECT_EQ(engine->State(), kStateWaiting);
  EXPECT_EQ(Var("step"), "");
  // The bounds leave some slack around the 100 ms wait, counted in fixture frames.
  const int frames = FramesUntilSet("step");
  EXPECT_GE(frames, 5);
  EXPECT_LE(frames, 8);
  // The queued block ran right after calllua, before step became 2.
  EXPECT_EQ(Var("queued"), "1");
  EXPECT_EQ(Var("step"), "2");
}

// getScriptStatus reported 3 while the engine was stopped, and setScriptStatus(4.9) leaves the
// caret waiting. Only state changes, and previousState keeps the old one.
TEST_F(LuaTest, ScriptStatusChangesOnlyTheStates) {
  Boot("[stop]\n");
  ASSERT_EQ(engine->State(), kStateStopped);
  ASSERT_FALSE(WithObject("before = e:getScriptStatus(); e:setScriptStatus(4.9)"));
  EXPECT_EQ(Global("before"), "3");
  EXPECT_EQ(engine->Caret().state, kStateWaiting);
  EXPECT_EQ(engine->Caret().previousState, kStateStopped);
}

// The stack is read from the Lua call inside sub.iet. It is indexed from 0, so # counts from 1 and
// n adds one. That gives two entries: the caller in main.iet at index 2, then sub.iet at index 1.
TEST_F(LuaTest, ScriptStackListsCallersOldestFirst) {
  game.Write("sub.iet", "[calllua function=look][stop]\n");
  Boot("[lua]function look(e) stack = e:getScriptStack() end[/lua]\n[call file=sub.iet]\n");
  ASSERT_FALSE(WithObject("n = #stack + 1; f0 = stack[0].file; i0 = stack[0].index;"
                          "f1 = stack[1].file; i1 = stack[1].index"));
  EXPECT_EQ(Global("n"), "2");
  EXPECT_EQ(Global("f0"), "main.iet");
  EXPECT_EQ(Global("i0"), "2");
  EXPECT_EQ(Global("f1"), "sub.iet");
  EXPECT_EQ(Global("i1"), "1");
}

// A file name without its extension is accepted and stored with .iet added, and unknown keys are
// ignored. Setting the state to running lets one Step run from index 1, so where becomes other1
// and not other0.
TEST_F(LuaTest, SetScriptStackMovesThePosition) {
  game.Write("other.iet", "[var name=where data=other0][var name=where data=other1][stop]\n");
  Boot("[stop]\n");
  ASSERT_FALSE(WithObject("e:setScriptStack{file='other', index=1, extra='ignored'}"));
  EXPECT_EQ(engine->Caret().file, "other.iet");
  EXPECT_EQ(engine->Caret().index, 1);
  engine->Caret().state = kStateRunning;
  Step();
  EXPECT_EQ(Var("where"), "other1");
}

// The file name main finds main.iet. Index 1 is the wait block, since index 0 is the var, and its
// line is 3 because two newlines come before it. Parameters come back as strings, and leaving out
// index reads the first block.
TEST_F(LuaTest, GetScriptBlockReadsLoadedBlocks) {
  Boot("[var name=a data=1]\n\n[wait time=10 canskip=0][stop]\n");
  ASSERT_FALSE(WithObject("local b = e:getScriptBlock{file='main', index=1}\n"
                          "command = b.command; line = b.line; t = b.parameter.time; c = b.parameter.canskip\n"
                          "first = e:getScriptBlock{file='main.iet'}.command"));
  EXPECT_EQ(Global("command"), "wait");
  EXPECT_EQ(Global("line"), "3");
  EXPECT_EQ(Global("t"), "10");
  EXPECT_EQ(Global("c"), "0");
  EXPECT_EQ(Global("first"), "var");
}

// Key 65 is A. On the first frame with A held, push, down, edge and decide are true and up is
// false. On the second frame only down stays true, and once A is released, up is true. Codes out
// of range such as 1000 or -1 read false.
TEST_F(LuaTest, KeyQueriesFollowTheInput) {
  Boot("[stop]\n");
  const std::string read =
      "push = e:isPush(65); down = e:isDown(65); edge = e:isDownEdge(65); up = e:isUpEdge(65);"
      "decide = e:isDecide(65); far = e:isPush(1000); negative = e:isDown(-1)";
  Step({kKeyA});
  ASSERT_FALSE(WithObject(read));
  EXPECT_EQ(Global("push") + Global("down") + Global("edge") + Global("up") + Global("decide"),
            "truetruetruefalsetrue");
  EXPECT_EQ(Global("far"), "false");
  EXPECT_EQ(Global("negative"), "false");
  Step({kKeyA});
  ASSERT_FALSE(WithObject(read));
  EXPECT_EQ(Global("push") + Global("down") + Global("edge") + Global("decide"), "falsetruefalsefalse");
  Step();
  ASSERT_FALSE(WithObject(read));
  EXPECT_EQ(Global("up") + Global("down"), "truefalse");
  EXPECT_TRUE(Lua().LastError().empty());
}

TEST_F(LuaTest, MousePointIsTheGamePointer) {
  Boot("[stop]\n");
  // The fixture's pointer only reaches the input once a frame is stepped.
  keys.pointer = CPoint(123, 45);
  Step();
  ASSERT_FALSE(WithObject("local p = e:getMousePoint(); x = p.x; y = p.y"));
  EXPECT_EQ(Global("x"), std::to_string(engine->Input().GetGamePointer().GetX()));
  EXPECT_EQ(Global("y"), std::to_string(engine->Input().GetGamePointer().GetY()));
  EXPECT_EQ(Global("x"), "123");
}

TEST_F(LuaTest, DebugLogsAtLevelZero) {
  Boot("[stop]\n");
  // debug writes its text to the log after a Lua: prefix.
  ASSERT_FALSE(WithObject("e:debug('hello')"));
  EXPECT_EQ(LogCount("Lua: hello"), 1);
}

}  // namespace
}  // namespace corvane::testing

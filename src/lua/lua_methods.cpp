/*
 * Implements the methods Lua scripts call on the engine's object, and lists them by name in
 * LuaMethods. Each method finds the binding behind its self argument, answers nil when that
 * binding has no host, and reads its argument with the non-raising readers. A bad argument stores
 * a fixed message as the binding's last error and answers nil. Otherwise the method forwards to
 * ILuaHost and returns either nothing or one value.
 */
#include "lua/lua_methods.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <lua.hpp>

#include "lua/lua_arguments.h"
#include "lua/lua_binding.h"
#include "lua/lua_messages.h"
#include "lua/lua_object.h"

namespace corvane {
namespace {

namespace msg = lua_messages;

// With colon calls such as e:var(x), the object sits at slot 1 and the first real argument at slot
// 2.
constexpr int kSelf = 1;
constexpr int kArgument = 2;

// The host behind the instance the method was called on; null when the
// instance reaches no engine (the method then answers nil).
ILuaHost* HostOf(lua_State* L, CLua*& binding) {
  // A null binding and a binding without a host both give null, so both make the method answer
  // nil.
  binding = LuaObjectBinding(L, kSelf);
  return binding ? binding->Host() : nullptr;
}

// A failing method answers one nil, never nothing: scripts pass answers
// straight on (tostring(e:var(x)), t[#t + 1] = e:getScriptBlock{...}), and
// Lua's own functions raise on a missing argument where nil is fine.
int Nil(lua_State* L) {
  lua_pushnil(L);
  return 1;
}

// Stores the message and answers nil.
int WrongArgument(lua_State* L, CLua& binding, const char* message) {
  binding.SetLastErrorMessage(message);
  return Nil(L);
}

int Include(lua_State* L) {
  CLua* binding = nullptr;
  if (!HostOf(L, binding)) return Nil(L);
  std::string file;
  if (LuaStringArgument(L, kArgument, file)) return WrongArgument(L, *binding, msg::kIncludeArgument);
  // The file's own failure is in the last error text, as a wrong argument's is.
  if (binding->Include(file)) return Nil(L);
  return 0;
}

int Debug(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  std::string text;
  if (LuaStringArgument(L, kArgument, text)) return WrongArgument(L, *binding, msg::kDebugArgument);
  // Logged at level 0 with a prefix; the text goes on as given, with no charset conversion.
  host->LogLine(0, "Lua: " + text);
  return 0;
}

int Now(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  // Milliseconds become a Lua double, which holds them exactly up to 2^53.
  lua_pushnumber(L, static_cast<lua_Number>(host->NowMilliseconds()));
  return 1;
}

int Random(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  lua_pushnumber(L, host->RandomDraw());
  return 1;
}

// One body serves both tag (enqueue false, run now through ExecuteTag) and enqueueTag (enqueue
// true, queued through EnqueueTag); the choice is fixed at compile time.
template <bool enqueue>
int Tag(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  CScriptBlock block;
  if (BuildLuaBlock(L, kArgument, block)) return WrongArgument(L, *binding, msg::kTagArgument);
  if (enqueue)
    host->EnqueueTag(block);
  else
    host->ExecuteTag(block);
  return 0;
}

int Var(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  std::string expression;
  if (LuaStringArgument(L, kArgument, expression)) return WrongArgument(L, *binding, msg::kVarArgument);
  const std::string value = host->Evaluate(expression);
  lua_pushlstring(L, value.data(), value.size());
  return 1;
}

int SetTagFilter(lua_State* L) {
  CLua* binding = nullptr;
  if (!HostOf(L, binding)) return Nil(L);
  // Extra arguments are cut and a missing one is padded with nil, so the filter value is exactly
  // on top; calling with no argument therefore clears the filter.
  lua_settop(L, kArgument);
  binding->SetTagFilterFromStack();
  return 0;
}

int GetScriptStatus(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  lua_pushnumber(L, host->ScriptStatus());
  return 1;
}

int SetScriptStatus(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  int64_t state = 0;
  // The range matches the host's int32 parameter: 2.7 becomes 2, while 3e9 is refused.
  if (LuaIntegerArgument(L, kArgument, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                         state))
    return WrongArgument(L, *binding, msg::kSetScriptStatusArgument);
  host->SetScriptStatus(static_cast<int32_t>(state));
  return 0;
}

int GetScriptStack(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  const std::vector<CLuaStackEntry> stack = host->ScriptStack();
  lua_createtable(L, static_cast<int>(stack.size()), 0);
  for (size_t i = 0; i < stack.size(); ++i) {
    lua_createtable(L, 0, 2);
    lua_pushlstring(L, stack[i].file.data(), stack[i].file.size());
    lua_setfield(L, -2, "file");
    lua_pushnumber(L, stack[i].index);
    lua_setfield(L, -2, "index");
    lua_rawseti(L, -2, static_cast<int>(i));
  }
  return 1;
}

// Fields of argument tables are read raw: an argument's __index has no say.
void RawField(lua_State* L, int table, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, table);
}

int SetScriptStack(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  // Only a table is accepted; its fields are read without __index, and a missing field reads as
  // nil.
  if (!lua_istable(L, kArgument)) return WrongArgument(L, *binding, msg::kSetScriptStackArgument);
  RawField(L, kArgument, "file");
  RawField(L, kArgument, "index");
  std::string file;
  // Both fields are optional: a file that is not a string counts as absent, and an index counts
  // only when it is a number.
  const bool hasFile = !LuaStringArgument(L, -2, file);
  const bool hasIndex = lua_type(L, -1) == LUA_TNUMBER;
  int64_t index = 0;
  // Checked before anything changes: a bad index leaves the file too.
  if (hasIndex && LuaIntegerArgument(L, -1, 0, std::numeric_limits<int32_t>::max(), index))
    return WrongArgument(L, *binding, msg::kSetScriptStackArgument);
  // When the file cannot be set, the index is not applied either.
  if (hasFile && host->SetScriptFile(file)) return WrongArgument(L, *binding, msg::kSetScriptStackArgument);
  if (hasIndex) host->SetScriptIndex(static_cast<int32_t>(index));
  return 0;
}

int GetScriptBlock(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  if (!lua_istable(L, kArgument)) return WrongArgument(L, *binding, msg::kGetScriptBlockArgument);
  RawField(L, kArgument, "file");
  RawField(L, kArgument, "index");
  std::string file;
  // Unlike setScriptStack, the file is required here.
  if (LuaStringArgument(L, -2, file)) return WrongArgument(L, *binding, msg::kGetScriptBlockArgument);
  int64_t index = 0;
  // An absent or nil index leaves index at 0, so {file = "a"} asks for block 0.
  if (!lua_isnil(L, -1)) {
    if (lua_type(L, -1) != LUA_TNUMBER || !std::isfinite(lua_tonumber(L, -1)))
      return WrongArgument(L, *binding, msg::kGetScriptBlockArgument);
    // Any finite index is a question with an answer; far out of range is
    // simply no block.
    if (LuaIntegerArgument(L, -1, -1, std::numeric_limits<int32_t>::max(), index)) index = -1;
  }
  const CScriptBlock* block = host->FindScriptBlock(file, index);
  if (!block) return WrongArgument(L, *binding, msg::kGetScriptBlockMissing);
  // The answer table has command, line and parameter fields; parameter values stay strings.
  lua_createtable(L, 0, 3);
  lua_pushlstring(L, block->name.data(), block->name.size());
  lua_setfield(L, -2, "command");
  lua_pushnumber(L, block->line);
  lua_setfield(L, -2, "line");
  lua_createtable(L, 0, static_cast<int>(block->params.size()));
  for (const auto& [name, value] : block->params) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlstring(L, value.data(), value.size());
    lua_rawset(L, -3);
  }
  lua_setfield(L, -2, "parameter");
  return 1;
}

int SetEventHandler(lua_State* L) {
  CLua* binding = nullptr;
  if (!HostOf(L, binding)) return Nil(L);
  if (!lua_istable(L, kArgument)) return WrongArgument(L, *binding, msg::kSetEventHandlerArgument);
  struct CKey {
    const char* name;
    ELuaHook hook;
  };
  // onClickWait and onClickWaitIn set the same hook; when a table holds both, the one lua_next
  // visits last wins, and Lua does not fix the order of a table walk.
  static const CKey kKeys[] = {{"onEnterFrame", ELuaHook::kEnterFrame},  {"onClickWait", ELuaHook::kClickWaitIn},
                               {"onClickWaitIn", ELuaHook::kClickWaitIn}, {"onClickWaitOut", ELuaHook::kClickWaitOut},
                               {"onSave", ELuaHook::kSave},              {"onLoad", ELuaHook::kLoad}};
  lua_pushnil(L);
  while (lua_next(L, kArgument)) {
    std::string key, value;
    // Keys or values that are not strings are skipped, and so are unknown names. An empty string
    // unhooks, since an empty name is no hook.
    if (!LuaStringArgument(L, -2, key) && !LuaStringArgument(L, -1, value))
      for (const CKey& known : kKeys)
        if (key == known.name) binding->SetHook(known.hook, value);
    // Only the value is popped; lua_next needs the key to find the next pair.
    lua_pop(L, 1);
  }
  return 0;
}

// The query and the message are template arguments, so each key method is a plain C function. A
// message must be passed as the address of a named constant, because a string literal cannot be a
// template argument.
template <bool (ILuaHost::*query)(int32_t), const char* const* message>
int KeyQuery(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  int64_t key = 0;
  if (lua_type(L, kArgument) != LUA_TNUMBER) return WrongArgument(L, *binding, *message);
  // A code outside every key is a key that is never pressed; a number
  // without a value is no key code at all.
  if (LuaIntegerArgument(L, kArgument, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                         key)) {
    const lua_Number value = lua_tonumber(L, kArgument);
    // NaN is the only value unequal to itself, and an infinity minus itself is NaN, so this
    // refuses exactly the non-finite numbers; a finite code out of range, such as 1e10, answers
    // false.
    if (value != value || value - value != 0) return WrongArgument(L, *binding, *message);
    lua_pushboolean(L, 0);
    return 1;
  }
  lua_pushboolean(L, (host->*query)(static_cast<int32_t>(key)));
  return 1;
}

// Named constants with linkage give KeyQuery addresses it can take as template arguments.
const char* const kIsPush = msg::kIsPushArgument;
const char* const kIsDown = msg::kIsDownArgument;
const char* const kIsDownEdge = msg::kIsDownEdgeArgument;
const char* const kIsUpEdge = msg::kIsUpEdgeArgument;
const char* const kIsDecide = msg::kIsDecideArgument;

int GetMousePoint(lua_State* L) {
  CLua* binding = nullptr;
  ILuaHost* host = HostOf(L, binding);
  if (!host) return Nil(L);
  int32_t x = 0, y = 0;
  host->MousePoint(x, y);
  lua_createtable(L, 0, 2);
  lua_pushnumber(L, x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, y);
  lua_setfield(L, -2, "y");
  return 1;
}

}  // namespace

// The table is built on the first call and the same vector is returned afterwards; the names are
// those scripts call, and tag and enqueueTag share one body.
const std::vector<CLuaMethod>& LuaMethods() {
  static const std::vector<CLuaMethod> methods = {
      {"include", Include},
      {"debug", Debug},
      {"now", Now},
      {"random", Random},
      {"tag", Tag<false>},
      {"enqueueTag", Tag<true>},
      {"var", Var},
      {"setTagFilter", SetTagFilter},
      {"getScriptStatus", GetScriptStatus},
      {"setScriptStatus", SetScriptStatus},
      {"getScriptStack", GetScriptStack},
      {"setScriptStack", SetScriptStack},
      {"getScriptBlock", GetScriptBlock},
      {"setEventHandler", SetEventHandler},
      {"isPush", KeyQuery<&ILuaHost::IsKeyPush, &kIsPush>},
      {"isDown", KeyQuery<&ILuaHost::IsKeyDown, &kIsDown>},
      {"isDownEdge", KeyQuery<&ILuaHost::IsKeyDownEdge, &kIsDownEdge>},
      {"isUpEdge", KeyQuery<&ILuaHost::IsKeyUpEdge, &kIsUpEdge>},
      {"isDecide", KeyQuery<&ILuaHost::IsKeyDecide, &kIsDecide>},
      {"getMousePoint", GetMousePoint},
  };
  return methods;
}

}  // namespace corvane

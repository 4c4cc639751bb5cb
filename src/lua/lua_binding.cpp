#include "lua/lua_binding.h"

#include <lua.hpp>

#include "base/charset.h"
#include "base/file.h"
#include "lua/lua_messages.h"
#include "lua/lua_object.h"
#include "lua/pluto_library.h"

namespace corvane {
namespace {

struct CTrampolineCall {
  void (*body)(lua_State*, void*);
  void* context;
};

// The one C function every protected call enters through: kept in the
// registry so that a call pushes it without allocating a closure.
int Trampoline(lua_State* L) {
  auto* call = static_cast<CTrampolineCall*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  call->body(L, call->context);
  return 0;
}

bool IsBinaryChunk(const std::string& code) { return !code.empty() && code[0] == LUA_SIGNATURE[0]; }

void PushParams(lua_State* L, const CScriptBlock::Params& params) {
  lua_createtable(L, 0, static_cast<int>(params.size()));
  for (const auto& [name, value] : params) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlstring(L, value.data(), value.size());
    lua_rawset(L, -3);
  }
}

// Can indexing this value work at all? Tables can, and anything with a
// metatable may; the rest would only raise "attempt to index".
bool Indexable(lua_State* L, int index) {
  if (lua_istable(L, index)) return true;
  if (!lua_getmetatable(L, index)) return false;
  lua_pop(L, 1);
  return true;
}

}  // namespace

CLua::CLua(ILuaHost* host) : host(host) {
  lua_State* L = lua.State();
  if (!L) return;
  lua_pushcfunction(L, Trampoline);
  trampolineRef = luaL_ref(L, LUA_REGISTRYINDEX);
  RegisterLuaClass(L);
  OpenPlutoLibrary(L);
  PushLuaObject(L, this);
  objectRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

CLua::~CLua() {
  // The state goes with CLuaState; the filter and the object go with it.
  if (lua_State* L = lua.State()) {
    if (filterRef != kNoRef) luaL_unref(L, LUA_REGISTRYINDEX, filterRef);
    // The engine's object may outlive this binding inside the state until
    // the state closes; it must not point here by then.
    if (objectRef != kNoRef) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, objectRef);
      DetachLuaObject(L, -1);
      lua_pop(L, 1);
    }
  }
}

std::string CLua::GameText(const char* utf8) {
  const int charset = host ? host->Charset() : kCharsetShiftJis;
  if (charset == kCharsetUtf8) return utf8;
  auto it = convertedMessages.find(utf8);
  if (it == convertedMessages.end()) {
    std::string converted;
    if (Utf8ToCp932(utf8, converted)) converted = utf8;
    it = convertedMessages.emplace(utf8, std::move(converted)).first;
  }
  return it->second;
}

void CLua::TakeError() {
  lua_State* L = lua.State();
  size_t length = 0;
  // Numbers and strings are messages; other error objects are named by type.
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    const char* text = lua_tolstring(L, -1, &length);
    lastError.assign(text, length);
  } else {
    lastError = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
  }
}

bool CLua::ProtectedCall(ProtectedBody body, void* context) {
  lua_State* L = lua.State();
  if (!L) {
    lastError = "no Lua state";
    return true;
  }
  const int top = lua_gettop(L);
  CTrampolineCall call{body, context};
  lua_rawgeti(L, LUA_REGISTRYINDEX, trampolineRef);
  lua_pushlightuserdata(L, &call);
  const int rc = lua_pcall(L, 1, 0, 0);
  if (rc != 0) TakeError();
  lua_settop(L, top);
  return rc != 0;
}

bool CLua::RunSource(const std::string& code, const std::string& chunkName) {
  lua_State* L = lua.State();
  if (!L) {
    lastError = "no Lua state";
    return true;
  }
  if (IsBinaryChunk(code)) {
    lastError = lua_messages::kBinaryChunk;
    return true;
  }
  const int top = lua_gettop(L);
  int rc = luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str());
  if (rc == 0) rc = lua_pcall(L, 0, 0, 0);
  if (rc != 0) TakeError();
  lua_settop(L, top);
  return rc != 0;
}

bool CLua::PushFunction(const std::string& name) {
  lua_State* L = lua.State();
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    const size_t end = dot == std::string::npos ? name.size() : dot;
    if (!Indexable(L, -1)) {
      lua_pop(L, 1);
      return false;
    }
    lua_pushlstring(L, name.data() + start, end - start);
    // May run an __index that raises: the caller is protected.
    lua_gettable(L, -2);
    lua_remove(L, -2);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (lua_isfunction(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

bool CLua::CallFunction(const std::string& name, const CScriptBlock::Params& params) {
  bool found = true;
  bool failed = Protected([&](lua_State* L) {
    if (!PushFunction(name)) {
      found = false;
      return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, objectRef);
    if (params.empty()) {
      lua_call(L, 1, 0);
    } else {
      PushParams(L, params);
      lua_call(L, 2, 0);
    }
  });
  if (failed) return true;
  if (!found) {
    SetLastErrorMessage(lua_messages::kFunctionNotFound);
    return true;
  }
  return false;
}

void CLua::SetTagFilterFromStack() {
  lua_State* L = lua.State();
  if (filterRef != kNoRef) luaL_unref(L, LUA_REGISTRYINDEX, filterRef);
  filterRef = kNoRef;
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  filterRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

bool CLua::TagFilter(const CScriptBlock& block, bool& drop) {
  drop = false;
  if (filterRef == kNoRef) return false;
  lua_State* L = lua.State();
  // A plain table without the tag's function answers at once: no
  // protected call, nothing allocated. That is every block but the few
  // tags a game filters.
  lua_rawgeti(L, LUA_REGISTRYINDEX, filterRef);
  if (lua_istable(L, -1)) {
    if (lua_getmetatable(L, -1)) {
      lua_pop(L, 2);
    } else {
      lua_pushlstring(L, block.name.data(), block.name.size());
      lua_rawget(L, -2);
      const bool isFunction = lua_isfunction(L, -1);
      lua_pop(L, 2);
      if (!isFunction) return false;
    }
  } else {
    lua_pop(L, 1);
  }
  bool answer = false;
  bool failed = Protected([&](lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, filterRef);
    if (!Indexable(L, -1)) return;
    lua_pushlstring(L, block.name.data(), block.name.size());
    lua_gettable(L, -2);
    if (!lua_isfunction(L, -1)) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, objectRef);
    PushParams(L, block.params);
    lua_call(L, 2, 1);
    answer = lua_toboolean(L, -1) != 0;
  });
  if (failed) return true;
  drop = answer;
  return false;
}

bool CLua::Include(const std::string& file) {
  // The disk first; the archive only when the disk has no such file, so a
  // file that fails halfway never runs a second time.
  std::string text;
  CFile disk;
  if (!disk.Open(file)) {
    const bool readFailed = disk.ReadAll(text);
    disk.Close();
    if (readFailed) {
      SetLastErrorMessage(lua_messages::kIncludeNotFound);
      return true;
    }
    return RunSource(text, "@" + file);
  }
  if (!host) {
    SetLastErrorMessage(lua_messages::kIncludeNotFound);
    return true;
  }
  std::unique_ptr<CFile> packed = host->Files().Create();
  if (packed->Open(file)) {
    SetLastErrorMessage(lua_messages::kIncludeNotFound);
    return true;
  }
  const bool readFailed = packed->ReadAll(text);
  packed->Close();
  if (readFailed) {
    SetLastErrorMessage(lua_messages::kIncludeNotFound);
    return true;
  }
  return RunSource(text, "@" + file);
}

void CLua::ClearHooks() {
  for (std::string& name : hooks) name.clear();
}

const char* CLua::HookName(ELuaHook hook) {
  switch (hook) {
    case ELuaHook::kEnterFrame: return "onEnterFrame";
    case ELuaHook::kClickWaitIn: return "onClickWaitIn";
    case ELuaHook::kClickWaitOut: return "onClickWaitOut";
    case ELuaHook::kSave: return "onSave";
    case ELuaHook::kLoad: return "onLoad";
  }
  return "";
}

void CLua::CallHook(ELuaHook hook, const CScriptBlock::Params& params) {
  const std::string function = Hook(hook);
  bool& running = hookRunning[static_cast<int>(hook)];
  if (function.empty() || running) return;
  running = true;
  const bool failed = CallFunction(function, params);
  running = false;
  if (!failed) return;
  if (host) host->LogLine(1, std::string("[Lua] ") + HookName(hook) + " " + function + ": " + lastError);
  // The hook may have named another function before it failed; that one
  // has not failed yet.
  if (Hook(hook) == function) SetHook(hook, "");
}

}  // namespace corvane

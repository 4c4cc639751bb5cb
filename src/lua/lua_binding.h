#pragma once
// The Lua object CLua: the one way Lua code reaches the interpreter. It owns
// the Lua state, the tag filter and the names of the Lua functions hooked
// to engine events. Every Lua call the engine makes goes through one
// protected boundary here, so a Lua error never leaves this class: it
// becomes the last error text and the call reports failure.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "lua/lua_host.h"
#include "lua/lua_state.h"
#include "script/script_block.h"

struct lua_State;

namespace corvane {

enum class ELuaHook : int { kEnterFrame, kClickWaitIn, kClickWaitOut, kSave, kLoad };
constexpr int kLuaHookCount = 5;

class CLua {
 public:
  // host may be null: the object then answers nil to the methods that need
  // the interpreter.
  explicit CLua(ILuaHost* host);
  ~CLua();
  CLua(const CLua&) = delete;
  CLua& operator=(const CLua&) = delete;

  // Runs Lua source text (never a precompiled chunk). True on failure.
  bool RunSource(const std::string& code, const std::string& chunkName);
  // Calls the function at a dotted path from the globals with the object
  // and, when params is not empty, a table of them. True on failure.
  bool CallFunction(const std::string& name, const CScriptBlock::Params& params);
  // Asks the tag filter about a block; drop is set when it answered true.
  // True on failure (drop is then false).
  bool TagFilter(const CScriptBlock& block, bool& drop);
  // The include method: a Lua file from disk, or from the archive when
  // the disk has none. True on failure.
  bool Include(const std::string& file);

  // Hooks: an empty name is no hook. A hook whose call fails is logged at
  // level 1 and unhooked.
  void SetHook(ELuaHook hook, std::string function) { hooks[static_cast<int>(hook)] = std::move(function); }
  const std::string& Hook(ELuaHook hook) const { return hooks[static_cast<int>(hook)]; }
  void ClearHooks();
  void CallHook(ELuaHook hook, const CScriptBlock::Params& params = {});
  static const char* HookName(ELuaHook hook);

  // The value on top of the stack becomes the tag filter; it is popped.
  void SetTagFilterFromStack();
  bool HasTagFilter() const { return filterRef != kNoRef; }

  // In the game's character set.
  const std::string& LastError() const { return lastError; }
  void SetLastError(std::string text) { lastError = std::move(text); }
  // Stores one of the fixed messages, converted to the game's charset.
  void SetLastErrorMessage(const char* utf8) { lastError = GameText(utf8); }
  std::string GameText(const char* utf8);

  lua_State* State() const { return lua.State(); }
  ILuaHost* Host() const { return host; }

  // Runs body(L) in protected mode; a Lua error it raises becomes the last
  // error text. True on failure. The stack is as before afterwards.
  template <class Body>
  bool Protected(Body&& body) {
    using B = std::remove_reference_t<Body>;
    return ProtectedCall([](lua_State* L, void* context) { (*static_cast<B*>(context))(L); }, &body);
  }

 private:
  using ProtectedBody = void (*)(lua_State*, void*);
  bool ProtectedCall(ProtectedBody body, void* context);
  // Takes the error object on top of the stack as the last error text.
  void TakeError();
  // Pushes the function at a dotted path, or nothing when there is none.
  bool PushFunction(const std::string& name);

  static constexpr int kNoRef = -2;

  CLuaState lua;
  ILuaHost* host;
  std::string lastError;
  std::array<std::string, kLuaHookCount> hooks;
  // A hook that makes its own event happen again (onSave saving) is not
  // called again from inside itself.
  std::array<bool, kLuaHookCount> hookRunning{};
  // Registry references: the tag filter, the engine's object, the
  // trampoline of protected calls.
  int filterRef = kNoRef;
  int objectRef = kNoRef;
  int trampolineRef = kNoRef;
  std::unordered_map<const char*, std::string> convertedMessages;
};

}  // namespace corvane

/*
 * Forwards each ILuaHost request from the Lua side to the CCorvane held by reference: logging,
 * clock, random draws, tag execution, the caret and call stack, script lookups, input and files.
 */
#include "engine/engine_lua_host.h"

#include "base/clock.h"
#include "engine/corvane.h"

namespace corvane {

int CEngineLuaHost::Charset() { return engine.Charset(); }

void CEngineLuaHost::LogLine(int32_t level, const std::string& text) { engine.Log(level, "%s", text.c_str()); }

uint64_t CEngineLuaHost::NowMilliseconds() { return engine.Clock().Now(); }

int32_t CEngineLuaHost::RandomDraw() { return engine.Random().Draw(); }

void CEngineLuaHost::ExecuteTag(const CScriptBlock& block) { engine.ExecuteBlock(block, false); }

// Unlike ExecuteTag, which runs the block at once, this appends it to the caret's pending queue to
// run later.
void CEngineLuaHost::EnqueueTag(const CScriptBlock& block) { engine.Caret().pending.push_back(block); }

std::string CEngineLuaHost::Evaluate(const std::string& expression) {
  return engine.Variables().EvaluateToString(expression);
}

int32_t CEngineLuaHost::ScriptStatus() { return engine.State(); }

void CEngineLuaHost::SetScriptStatus(int32_t state) {
  CCaret& caret = engine.Caret();
  // Keeps the replaced state in previousState before setting the new one.
  caret.previousState = caret.state;
  caret.state = state;
}

std::vector<CLuaStackEntry> CEngineLuaHost::ScriptStack() {
  std::vector<CLuaStackEntry> stack;
  for (const CCaret& entry : engine.CallStack()) stack.push_back({entry.file, entry.index});
  // The current caret comes last, after every call-stack entry, so with one open call the result
  // holds two entries, innermost last.
  stack.push_back({engine.Caret().file, engine.Caret().index});
  return stack;
}

bool CEngineLuaHost::SetScriptFile(const std::string& file) {
  std::string name = file;
  // Returns true, leaving the caret's file as it was, when the name is empty or LoadScript returns
  // true; only otherwise does the caret move to the file.
  if (name.empty() || engine.LoadScript(name)) return true;
  engine.Caret().file = name;
  return false;
}

void CEngineLuaHost::SetScriptIndex(int32_t index) { engine.Caret().index = index; }

const CScriptBlock* CEngineLuaHost::FindScriptBlock(const std::string& file, int64_t index) {
  std::string name = file;
  const CScriptFile* script = engine.Scripts().FindLoaded(name);
  // Negative indices are rejected before the unsigned cast; with three blocks, index 3 or -1 gives
  // null, as does a file that is not loaded.
  if (!script || index < 0 || static_cast<uint64_t>(index) >= script->blocks.size()) return nullptr;
  return &script->blocks[static_cast<size_t>(index)];
}

bool CEngineLuaHost::IsKeyPush(int32_t key) { return engine.Input().isPush(key); }
bool CEngineLuaHost::IsKeyDown(int32_t key) { return engine.Input().isDown(key); }
bool CEngineLuaHost::IsKeyDownEdge(int32_t key) { return engine.Input().isDownEdge(key); }
bool CEngineLuaHost::IsKeyUpEdge(int32_t key) { return engine.Input().isUpEdge(key); }
// The test key handlers use.
bool CEngineLuaHost::IsKeyDecide(int32_t key) { return engine.Input().isDownEdge(key); }

void CEngineLuaHost::MousePoint(int32_t& x, int32_t& y) {
  const CPoint& point = engine.Input().GetGamePointer();
  x = point.GetX();
  y = point.GetY();
}

CFileFactory& CEngineLuaHost::Files() { return engine.Files(); }

}  // namespace corvane

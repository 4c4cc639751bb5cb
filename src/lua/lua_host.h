#pragma once
// What the Lua object reaches of the interpreter. The interpreter sits
// above this folder, so it hands the binding this view of itself; a
// binding without a host (one a script built) answers nil to everything.
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace corvane {

class CFileFactory;

struct CLuaStackEntry {
  std::string file;
  int32_t index = 0;
};

class ILuaHost {
 public:
  virtual ~ILuaHost() = default;

  // The game's character set (base/charset.h codes).
  virtual int Charset() = 0;
  // Writes one log line at a level; text is already in the game's charset.
  virtual void LogLine(int32_t level, const std::string& text) = 0;
  virtual uint64_t NowMilliseconds() = 0;
  virtual int32_t RandomDraw() = 0;

  virtual void ExecuteTag(const CScriptBlock& block) = 0;
  virtual void EnqueueTag(const CScriptBlock& block) = 0;
  virtual std::string Evaluate(const std::string& expression) = 0;

  virtual int32_t ScriptStatus() = 0;
  // Only the states change; none of the effects of entering a state.
  virtual void SetScriptStatus(int32_t state) = 0;
  // The call stack oldest first, then the current position.
  virtual std::vector<CLuaStackEntry> ScriptStack() = 0;
  // Loads the file when needed; true when it cannot be loaded.
  virtual bool SetScriptFile(const std::string& file) = 0;
  virtual void SetScriptIndex(int32_t index) = 0;
  // A block of a loaded file; null when the file is not loaded or the index
  // is outside it. Never loads.
  virtual const CScriptBlock* FindScriptBlock(const std::string& file, int64_t index) = 0;

  // Key codes outside the input's range read as up.
  virtual bool IsKeyPush(int32_t key) = 0;
  virtual bool IsKeyDown(int32_t key) = 0;
  virtual bool IsKeyDownEdge(int32_t key) = 0;
  virtual bool IsKeyUpEdge(int32_t key) = 0;
  virtual bool IsKeyDecide(int32_t key) = 0;
  virtual void MousePoint(int32_t& x, int32_t& y) = 0;

  // The archive-aware files, for include's fall-back.
  virtual CFileFactory& Files() = 0;
};

}  // namespace corvane

/*
 * Adapts the interpreter to ILuaHost: each override is defined in engine_lua_host.cpp and forwards
 * to the CCorvane given at construction.
 */
#pragma once
// The interpreter as the Lua object sees it.
#include "lua/lua_host.h"

namespace corvane {

class CCorvane;

class CEngineLuaHost : public ILuaHost {
 public:
  explicit CEngineLuaHost(CCorvane& engine) : engine(engine) {}

  int Charset() override;
  void LogLine(int32_t level, const std::string& text) override;
  uint64_t NowMilliseconds() override;
  int32_t RandomDraw() override;
  void ExecuteTag(const CScriptBlock& block) override;
  void EnqueueTag(const CScriptBlock& block) override;
  std::string Evaluate(const std::string& expression) override;
  int32_t ScriptStatus() override;
  void SetScriptStatus(int32_t state) override;
  std::vector<CLuaStackEntry> ScriptStack() override;
  bool SetScriptFile(const std::string& file) override;
  void SetScriptIndex(int32_t index) override;
  // Null when the file is not loaded or the index is outside its blocks.
  const CScriptBlock* FindScriptBlock(const std::string& file, int64_t index) override;
  bool IsKeyPush(int32_t key) override;
  bool IsKeyDown(int32_t key) override;
  bool IsKeyDownEdge(int32_t key) override;
  bool IsKeyUpEdge(int32_t key) override;
  bool IsKeyDecide(int32_t key) override;
  // Returns the input's game pointer position through the two out-parameters.
  void MousePoint(int32_t& x, int32_t& y) override;
  CFileFactory& Files() override;

 private:
  // Held by reference, not owned: the engine must outlive this host.
  CCorvane& engine;
};

}  // namespace corvane

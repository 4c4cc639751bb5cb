#pragma once
// Loaded scenario files: the blocks and labels of every file under the name
// it was first loaded by. Files stay loaded for the engine's life (the debug
// reload empties the cache).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace corvane {

class CFileFactory;

struct CScriptFile {
  std::vector<CScriptBlock> blocks;
  std::map<std::string, int32_t> labels;
};

class CScriptCache {
 public:
  // Runs the script of a [lua] block; returns true on failure with the error.
  using LuaRunner = std::function<bool(const std::string& code, const std::string& chunk, std::string& error)>;
  // Receives level-1 messages (already formatted, game bytes).
  using Reporter = std::function<void(const std::string& message)>;

  CScriptCache(std::shared_ptr<CFileFactory> files, LuaRunner lua, Reporter report);

  void SetCharset(int charset) { this->charset = charset; }

  // Loads a file into the cache unless it is there; name may gain ".iet".
  // Returns true when the file cannot be opened.
  bool Load(std::string& name);
  // Null when the name is not loaded. Never inserts.
  const CScriptFile* Find(const std::string& name) const;
  // The loaded file Load would give for name, which may gain ".iet" as it
  // does there; null when it is not loaded. Never loads.
  const CScriptFile* FindLoaded(std::string& name) const;
  void Clear() { files.clear(); }

 private:
  std::shared_ptr<CFileFactory> fileFactory;
  LuaRunner lua;
  Reporter report;
  int charset = 0;
  std::map<std::string, std::unique_ptr<CScriptFile>> files;
  // Files being loaded right now: a [lua] block that makes the loader come
  // back to its own file fails that nested load instead of recursing.
  std::set<std::string> loading;
};

}  // namespace corvane

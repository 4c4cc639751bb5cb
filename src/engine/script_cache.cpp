/*
 * Keeps parsed scenario files keyed by the name that found them. Load tries the name as given,
 * then with ".iet", and parses the text. It runs each [lua] block's script through the Lua runner
 * while the name is marked as loading, and only then stores the file and reports the parser's
 * messages. Find and FindLoaded only read the map.
 */
#include "engine/script_cache.h"

#include "base/file.h"
#include "script/corvane_parser.h"

namespace corvane {

CScriptCache::CScriptCache(std::shared_ptr<CFileFactory> files, LuaRunner lua, Reporter report)
    : fileFactory(std::move(files)), lua(std::move(lua)), report(std::move(report)) {}

const CScriptFile* CScriptCache::Find(const std::string& name) const {
  auto it = files.find(name);
  return it == files.end() ? nullptr : it->second.get();
}

// The exact name wins over the ".iet" form. name changes only when the ".iet" form is the one
// found.
const CScriptFile* CScriptCache::FindLoaded(std::string& name) const {
  if (const CScriptFile* script = Find(name)) return script;
  if (const CScriptFile* script = Find(name + ".iet")) {
    name += ".iet";
    return script;
  }
  return nullptr;
}

bool CScriptCache::Load(std::string& name) {
  if (FindLoaded(name)) return false;
  // A load of a file that is still running its [lua] blocks fails instead of recursing.
  if (loading.count(name) || loading.count(name + ".iet")) return true;

  std::unique_ptr<CFile> file = fileFactory->Create();
  // The name as given is opened first, and ".iet" is tried only when that fails. name keeps the
  // form that opened.
  if (file->Open(name)) {
    if (file->Open(name + ".iet")) return true;
    name += ".iet";
  }
  std::string text;
  bool readFailed = file->ReadAll(text);
  file->Close();
  if (readFailed) return true;

  CCorvaneParser parser(fileFactory);
  parser.SetInput(text, charset);
  parser.Run();

  auto script = std::make_unique<CScriptFile>();
  script->blocks = std::move(parser.Blocks());
  script->labels = std::move(parser.Labels());

  loading.insert(name);
  for (CScriptBlock& block : script->blocks) {
    if (block.name != "lua") continue;
    auto it = block.params.find("script");
    if (it == block.params.end()) continue;
    std::string error;
    if (lua && lua(it->second, name, error))
      report(name + "(" + std::to_string(block.line) + "): [Lua] " + error);
    // The script text is emptied after it runs, so the stored block holds no code.
    it->second.clear();
  }
  loading.erase(name);

  for (const std::string& message : parser.Messages()) report(name + message);
  // Only from here is the file visible to Find, after its Lua has run.
  files[name] = std::move(script);
  return false;
}

}  // namespace corvane

#pragma once
// Tag handlers by name. A handler gets the engine, its own copy of the block
// (parameters already substituted) and the internal flag (true for blocks
// the engine replays itself).
#include <functional>
#include <map>
#include <string>

#include "script/script_block.h"

namespace corvane {

class CCorvane;

using TagHandler = std::function<void(CCorvane& engine, CScriptBlock& block, bool internal)>;

class CTagTable {
 public:
  void Register(const std::string& name, TagHandler handler) { handlers[name] = std::move(handler); }
  // Null when no tag has this name.
  const TagHandler* Find(const std::string& name) const {
    auto it = handlers.find(name);
    return it == handlers.end() ? nullptr : &it->second;
  }
  bool Has(const std::string& name) const { return handlers.count(name) != 0; }
  const std::map<std::string, TagHandler>& All() const { return handlers; }

 private:
  std::map<std::string, TagHandler> handlers;
};

}  // namespace corvane

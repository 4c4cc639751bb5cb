#pragma once
// Tag handlers by name. A handler gets the engine, its own copy of the block
// (parameters already substituted) and the internal flag (true for blocks
// the engine replays itself).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace corvane {

class CCorvane;

using TagHandler = std::function<void(CCorvane& engine, CScriptBlock& block, bool internal)>;

// How the script goes on after a tag, as far as it can be told without
// running it: to the next block, to the block its file and label parameters
// name (as a jump or a call), back to the caller, or nowhere.
enum class ETagFlow { kNext, kJump, kCall, kReturn, kEnd };

// What a tag tells the look-ahead that decodes pictures before they are
// needed: the parameters naming pictures the tag loads, and its flow.
struct CTagLookAhead {
  std::vector<std::string> pictures;
  ETagFlow flow = ETagFlow::kNext;
};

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

  void DeclareLookAhead(const std::string& name, CTagLookAhead info) { lookAhead[name] = std::move(info); }
  // Null for a tag that loads no picture and goes on to the next block.
  const CTagLookAhead* LookAhead(const std::string& name) const {
    auto it = lookAhead.find(name);
    return it == lookAhead.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, TagHandler> handlers;
  std::map<std::string, CTagLookAhead> lookAhead;
};

}  // namespace corvane

/*
 * Walks the script ahead of the caret without running it and gathers the picture parameters of
 * tags in the order they would be reached. LookAheadPictures seeds a return stack from the call
 * stack, passes the caret's pending blocks to CWalk::Visit, then steps block by block from the
 * caret position. Visit moves the shared position and return stack for jumps, calls, returns and
 * macros, and reports when the walk must stop. CWalk holds the remaining block budget, the names
 * gathered so far and the jump targets already entered.
 */
#include "engine/picture_look_ahead.h"

#include <set>
#include <utility>

namespace corvane {
namespace {

// Ordered by file, then index, so that positions can be kept in the entered set.
struct CPosition {
  std::string file;
  int32_t index = 0;
  bool operator<(const CPosition& o) const { return file != o.file ? file < o.file : index < o.index; }
};

class CWalk {
 public:
  CWalk(const CScriptCache& scripts, const CTagTable& tags, const std::vector<std::string>& macroFiles,
        size_t maxBlocks)
      : scripts(scripts), tags(tags), macroFiles(macroFiles), left(maxBlocks) {}

  // Picture names in the order they are first met; seen keeps each name to one entry.
  std::vector<std::string> names;

  // Looks at one block; false when the walk ends here.
  bool Visit(const CScriptBlock& block, CPosition& position, std::vector<CPosition>& returns) {
    // left counts every block visited, pending ones included, and the walk stops before reading a
    // block once it reaches zero.
    if (left == 0) return false;
    --left;
    const CTagLookAhead* info = tags.LookAhead(block.name);
    if (!info) {
      // A tag with no look-ahead entry is stepped over. Only names the table lacks are tried as
      // macros.
      if (tags.Has(block.name)) return true;
      // A macro: a label of that name in a macro file, called.
      for (const std::string& file : macroFiles) {
        CPosition target;
        // Macro files are tried in order, and the first that is loaded and has the label is used.
        // If none has it, the block is stepped over like an unknown tag.
        if (Resolve(file, block.name, target)) continue;
        // In the main loop the position is already past this block, so a later return resumes
        // after the macro call.
        returns.push_back(position);
        return Enter(target, position);
      }
      return true;
    }
    for (const std::string& parameter : info->pictures) {
      const std::string& value = block.Get(parameter);
      // Empty values, and '$' values that are computed when the tag runs, are not picture names.
      if (value.empty() || value.front() == '$') continue;
      if (seen.insert(value).second) names.push_back(value);
    }
    switch (info->flow) {
      case ETagFlow::kNext:
        return true;
      case ETagFlow::kEnd:
        return false;
      case ETagFlow::kReturn:
        if (returns.empty()) return false;
        position = returns.back();
        returns.pop_back();
        return true;
      case ETagFlow::kJump:
      case ETagFlow::kCall: {
        const std::string& file = block.Get("file");
        const std::string& label = block.Get("label");
        CPosition target;
        const bool computed = (!file.empty() && file.front() == '$') || (!label.empty() && label.front() == '$');
        // An empty file means a label in the current file. When the target is unknown, a jump ends
        // the walk because the blocks after it would not run, while a call goes on with the next
        // block.
        if (computed || Resolve(file.empty() ? position.file : file, label, target))
          return info->flow == ETagFlow::kCall;  // an unknown call is stepped over
        if (info->flow == ETagFlow::kCall) returns.push_back(position);
        return Enter(target, position);
      }
    }
    return true;
  }

  const std::vector<CScriptBlock>* Blocks(const std::string& file) const {
    const CScriptFile* script = scripts.Find(file);
    return script ? &script->blocks : nullptr;
  }

 private:
  // Where file and label lead, in a file loaded already. True when unknown.
  bool Resolve(const std::string& file, const std::string& label, CPosition& out) const {
    // FindLoaded may append ".iet". The position keeps that name so that Blocks can find the file
    // with Find.
    std::string name = file;
    const CScriptFile* script = scripts.FindLoaded(name);
    if (!script) return true;
    int32_t index = 0;
    // An empty label leads to the file's first block.
    if (!label.empty()) {
      auto it = script->labels.find(label);
      if (it == script->labels.end()) return true;
      index = it->second;
    }
    out = CPosition{name, index};
    return false;
  }
  // Moves to target unless the walk has been there (a loop).
  bool Enter(const CPosition& target, CPosition& position) {
    // Only targets are remembered. A second jump or call to the same place, such as a loop back to
    // its label, ends the walk instead of circling.
    if (!entered.insert(target).second) return false;
    position = target;
    return true;
  }

  const CScriptCache& scripts;
  const CTagTable& tags;
  const std::vector<std::string>& macroFiles;
  size_t left;
  std::set<std::string> seen;
  std::set<CPosition> entered;
};

}  // namespace

std::vector<std::string> LookAheadPictures(const CScriptCache& scripts, const CTagTable& tags, const CCaret& caret,
                                           const std::deque<CCaret>& callStack,
                                           const std::vector<std::string>& macroFiles, size_t maxBlocks) {
  CWalk walk(scripts, tags, macroFiles, maxBlocks);
  std::vector<CPosition> returns;
  // The deque's last frame is popped first, so it is resumed first when a file runs out or a
  // return is met.
  for (const CCaret& frame : callStack) returns.push_back(CPosition{frame.file, frame.index});
  CPosition position{caret.file, caret.index};
  bool going = true;
  for (const CScriptBlock& block : caret.pending) {
    CPosition before = position;
    if (!(going = walk.Visit(block, position, returns))) break;
    // A pending block that jumped leaves the rest of the queue behind.
    if (position.file != before.file || position.index != before.index) break;
  }
  while (going) {
    const std::vector<CScriptBlock>* blocks = walk.Blocks(position.file);
    // Running off the end of a file, or standing in a file that is not loaded, acts like a return:
    // the walk resumes at the last saved position, or stops when none is left.
    if (!blocks || position.index < 0 || static_cast<size_t>(position.index) >= blocks->size()) {
      if (returns.empty()) break;
      position = returns.back();
      returns.pop_back();
      continue;
    }
    const CScriptBlock& block = (*blocks)[static_cast<size_t>(position.index)];
    // The index advances before Visit, so a call pushes the position of the block after itself.
    ++position.index;
    going = walk.Visit(block, position, returns);
  }
  return std::move(walk.names);
}

}  // namespace corvane

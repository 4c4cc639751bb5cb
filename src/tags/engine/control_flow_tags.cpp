// jump, call, return, exit, if/elseif/else//if, loop//loop, macroadd,
// macrodel and tag.
#include <algorithm>

#include "tags/standard_tags.h"
#include "base/charset.h"
#include "base/parse_int.h"
#include "engine/corvane.h"
#include "tags/engine/engine_tag_messages.h"

namespace corvane {
namespace {

// Null when the caret's file is not among the loaded scripts; the callers then get an end index of
// 0, and their scans do not run.
const std::vector<CScriptBlock>* CurrentBlocks(CCorvane& engine) {
  const CScriptFile* file = engine.Scripts().Find(engine.Caret().file);
  return file ? &file->blocks : nullptr;
}

// Index past the end of the current file (what a scan that finds nothing leaves).
int32_t EndIndex(const std::vector<CScriptBlock>* blocks) {
  return blocks ? static_cast<int32_t>(blocks->size()) : 0;
}

void JumpOrCall(CCorvane& engine, CScriptBlock& b, bool) {
  const std::string& file = b.Get("file");
  const std::string& label = b.Get("label");
  // Copied before the jump or call, which can move the caret, so the message names the file that
  // holds the tag.
  std::string current = engine.CurrentFile();
  bool failed = b.name == "call" ? engine.Call(file, label) : engine.Jump(file, label);
  if (failed)
    engine.Log(1, kPlaceNotFound, current.c_str(), b.line, b.name.c_str(), file.c_str(), label.c_str());
}

// Moves the caret past the closer that ends the section it is in, stepping
// over nested sections of the same kind.
void SkipPastCloser(CCorvane& engine, const char* opener, const char* closer) {
  const std::vector<CScriptBlock>* blocks = CurrentBlocks(engine);
  CCaret& caret = engine.Caret();
  int32_t end = EndIndex(blocks);
  int depth = 0;
  // The caret already points past the opener. Example: loop(0) x(1) loop(2) /loop(3) /loop(4)
  // y(5), entered with caret 1: depth rises to 1 at 2, drops to 0 at 3, and the /loop at 4 sets
  // the caret to 5.
  for (int32_t i = std::max(caret.index, 0); i < end; ++i) {
    const std::string& name = (*blocks)[static_cast<size_t>(i)].name;
    if (name == opener) {
      ++depth;
    } else if (name == closer) {
      if (depth == 0) {
        caret.index = i + 1;
        return;
      }
      --depth;
    }
  }
  // No closer was found: the caret goes to the end of the file.
  caret.index = end;
}

void If(CCorvane& engine, CScriptBlock& b, bool internal) {
  // A nonzero estimate lets the caret run on into the branch.
  if (Atoi32(b.Get("estimate")) != 0) return;
  const std::vector<CScriptBlock>* blocks = CurrentBlocks(engine);
  CCaret& caret = engine.Caret();
  int32_t end = EndIndex(blocks);
  int depth = 0;
  for (int32_t i = std::max(caret.index, 0); i < end; ++i) {
    const CScriptBlock& block = (*blocks)[static_cast<size_t>(i)];
    if (block.name == "if") {
      ++depth;
    } else if (block.name == "/if") {
      if (depth == 0) {
        caret.index = i + 1;
        return;
      }
      --depth;
    } else if (depth == 0 && block.name == "else") {
      caret.index = i + 1;
      return;
    } else if (depth == 0 && block.name == "elseif") {
      // The elseif is run as an if with its own params, so its estimate decides whether its branch
      // runs or the scan goes on from there.
      caret.index = i + 1;
      CScriptBlock branch = block;
      branch.name = "if";
      engine.ExecuteBlock(std::move(branch), internal);
      return;
    }
  }
  caret.index = end;
}

// Reached once a branch has run to its end, so the rest of the chain is skipped past its /if.
void ElseOrElseIf(CCorvane& engine, CScriptBlock&, bool) { SkipPastCloser(engine, "if", "/if"); }

void Loop(CCorvane& engine, CScriptBlock& b, bool) {
  // A zero estimate skips the body; otherwise the caret runs into it, and the /loop sends it back
  // here to test the estimate again.
  if (Atoi32(b.Get("estimate")) == 0) SkipPastCloser(engine, "loop", "/loop");
}

void EndLoop(CCorvane& engine, CScriptBlock&, bool) {
  const std::vector<CScriptBlock>* blocks = CurrentBlocks(engine);
  CCaret& caret = engine.Caret();
  int32_t end = EndIndex(blocks);
  int depth = 0;
  // The caret is already past this /loop; the scan starts at the block before it.
  for (int32_t i = std::min(caret.index - 2, end - 1); i >= 0; --i) {
    const std::string& name = (*blocks)[static_cast<size_t>(i)].name;
    if (name == "/loop") {
      ++depth;
    } else if (name == "loop") {
      if (depth == 0) {
        caret.index = i;
        return;
      }
      --depth;
    }
  }
  // No opening loop was found: the caret goes to the end of the file.
  caret.index = end;
}

void MacroAdd(CCorvane& engine, CScriptBlock& b, bool) {
  std::vector<std::string>& list = engine.MacroFiles();
  const std::string& file = b.Get("file");
  // A file that is already listed is not added a second time.
  if (std::find(list.begin(), list.end(), file) == list.end()) list.push_back(file);
}

void MacroDel(CCorvane& engine, CScriptBlock& b, bool) {
  std::vector<std::string>& list = engine.MacroFiles();
  auto it = std::find(list.begin(), list.end(), b.Get("file"));
  if (it != list.end()) list.erase(it);
}

// Splits "name,key,value,..." at commas; a backslash takes the next
// character literally and multibyte characters stay whole.
std::vector<std::string> SplitTagData(const std::string& data, int charset) {
  // Starts with one empty item, so empty data gives a single empty name.
  std::vector<std::string> items(1);
  const char* p = data.data();
  const char* end = p + data.size();
  while (p < end) {
    // The escaped character is appended whole, even a comma: a\,b gives the one item a,b.
    if (*p == '\\') {
      ++p;
      size_t n = CharLength(p, end, charset);
      items.back().append(p, n);
      p += n;
    } else if (*p == ',') {
      items.emplace_back();
      ++p;
    } else {
      size_t n = CharLength(p, end, charset);
      items.back().append(p, n);
      p += n;
    }
  }
  return items;
}

void Tag(CCorvane& engine, CScriptBlock& b, bool internal) {
  std::vector<std::string> items = SplitTagData(b.Get("data"), engine.Charset());
  // The items are a name followed by key and value pairs, so only an odd count is valid:
  // wait,time,100 gives 3, while wait,time gives 2 and is refused.
  if (items.size() % 2 == 0) {
    engine.Log(1, kTagDataInvalid, engine.CurrentFile().c_str(), b.line);
    return;
  }
  CScriptBlock block;
  block.name = items[0];
  for (size_t i = 1; i + 1 < items.size(); i += 2) block.params[items[i]] = items[i + 1];
  // The built block does not come from any script line.
  block.line = 0;
  engine.ExecuteBlock(std::move(block), internal);
}

}  // namespace

void RegisterControlFlowTags(CTagTable& table) {
  table.Register("jump", JumpOrCall);
  table.Register("call", JumpOrCall);
  table.DeclareLookAhead("jump", {{}, ETagFlow::kJump});
  table.DeclareLookAhead("call", {{}, ETagFlow::kCall});
  table.DeclareLookAhead("return", {{}, ETagFlow::kReturn});
  table.DeclareLookAhead("exit", {{}, ETagFlow::kEnd});
  // When Return reports failure, there is no call to go back to and the script ends.
  table.Register("return", [](CCorvane& engine, CScriptBlock&, bool) {
    if (engine.Return()) engine.SetState(kStateEnd);
  });
  table.Register("exit", [](CCorvane& engine, CScriptBlock&, bool) { engine.SetState(kStateEnd); });
  table.Register("if", If);
  table.Register("elseif", ElseOrElseIf);
  table.Register("else", ElseOrElseIf);
  // Registered so that reaching /if at the end of an if body does nothing.
  table.Register("/if", [](CCorvane&, CScriptBlock&, bool) {});
  table.Register("loop", Loop);
  table.Register("/loop", EndLoop);
  table.Register("macroadd", MacroAdd);
  table.Register("macrodel", MacroDel);
  table.Register("tag", Tag);
}

}  // namespace corvane

#pragma once
// The table-driven scanner under the scenario parser: cursor and line
// counting, blank and comment skipping, escapes, and the token readers. The
// hooks say what a mark, a tag, a text run or a line construct becomes.
// No reader moves past the end of the input.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_block.h"

namespace corvane {

class CScriptParser {
 public:
  CScriptParser();
  virtual ~CScriptParser() = default;

  // The text need not be zero-terminated; a zero byte ends it early.
  virtual void SetInput(std::string_view text, int charset);
  virtual void Run();

  int32_t Line() const { return line; }

 protected:
  // Hooks.
  virtual void OnMark(char mark) {}
  virtual void OnLineConstruct(char mark, std::string& name, std::vector<std::string>& items) {}
  virtual void OnTag(char open, char close, std::string& name, CScriptBlock::Params& params) {}
  virtual void OnLineStartInsertion() {}
  // begin/end: the run's raw bytes in the input; text: the collected text.
  virtual void OnText(const char* begin, const char* end, std::string& text) {}
  virtual void OnTextLineEnd(std::string_view lastCharacter) {}
  virtual void OnEmptyLine() {}

  // Scanner pieces, usable by subclasses (insertions re-run them).
  void ParseAll();  // the main loop from the cursor to the end
  bool SkipBlank(bool spaces, bool newlines);
  // Plain reader: stops at a stop byte, tab, CR or comment opener (tab, CR and
  // the comment are consumed). Quoted reader: stops only at a stop byte.
  std::string ReadPlain(std::string_view stops);
  std::string ReadQuoted(std::string_view stops);
  void ReadTag(char open, char close);
  void ReadLineConstruct(char mark);
  void ReadText();

  bool AtEnd() const { return cursor >= end; }
  size_t CharAt() const;  // length of the character at the cursor

  // Parser state.
  const char* start = nullptr;
  const char* cursor = nullptr;
  const char* end = nullptr;
  int32_t line = 1;
  int lineStart = 1;
  int charset = 0;
  std::set<char> marks;
  std::set<char> lineStartCharacters;
  std::map<char, char> tagOpeners;
  std::vector<std::string> lineComments;
  std::vector<std::pair<std::string, std::string>> blockComments;
  bool lineTags = true;
  char escape = '\\';
};

}  // namespace corvane

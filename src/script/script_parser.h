#pragma once
// The table-driven scanner under the scenario parser: cursor and line
// counting, blank and comment skipping, escapes, and the token readers. The
// hooks say what a mark, a tag, a text run or a line construct becomes.
// No reader moves past the end of the input.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/charset.h"
#include "script/script_block.h"

namespace corvane {

// A set of ASCII stop bytes for the token readers, tested in one step.
class CStopSet {
 public:
  constexpr CStopSet(std::string_view bytes) {
    for (char c : bytes) bits[static_cast<unsigned char>(c) >> 6] |= uint64_t{1} << (c & 63);
  }
  constexpr bool Has(unsigned char b) const { return (bits[b >> 6] >> (b & 63)) & 1; }

 private:
  uint64_t bits[4] = {0, 0, 0, 0};
};

class CScriptParser {
 public:
  CScriptParser() = default;
  virtual ~CScriptParser() = default;

  // The text need not be zero-terminated; a zero byte ends it early. The
  // bytes must stay alive until Run returns.
  virtual void SetInput(std::string_view text, int charset);
  virtual void Run();

  int32_t Line() const { return line; }

 protected:
  // Hooks.
  virtual void OnMark(char mark) {}
  // mark: the line-start character that opened the construct (its bytes), or
  // empty for a line tag begun by a letter or '&'.
  virtual void OnLineConstruct(const std::string& mark, std::string& name, std::vector<std::string>& items) {}
  virtual void OnTag(char open, char close, std::string& name, CScriptBlock::Params& params) {}
  virtual void OnLineStartInsertion() {}
  // begin/end: the run's raw bytes in the input; text: the collected text
  // (the hook may move it away).
  virtual void OnText(const char* begin, const char* end, std::string& text) {}
  virtual void OnTextLineEnd(std::string_view lastCharacter) {}
  virtual void OnEmptyLine() {}

  // Configuration; call RebuildTables after changing marks, tag openers,
  // comments or the escape byte, and use the line-start helpers for the
  // line-start characters, which directives change during a parse.
  void RebuildTables();
  void SetLineStartCharacters(std::set<std::string, std::less<>> characters);
  void AddLineStartCharacter(std::string character);

  // Scanner pieces, usable by subclasses (insertions re-run them).
  void ParseAll();  // the main loop from the cursor to the end
  bool SkipBlank(bool spaces, bool newlines);
  // Plain reader: stops at a stop byte, tab, CR or comment opener (tab, CR and
  // the comment are consumed). Quoted reader: stops only at a stop byte.
  // Both leave the stop byte unconsumed and end at the end of the input.
  std::string ReadPlain(const CStopSet& stops);
  std::string ReadQuoted(const CStopSet& stops);
  void ReadTag(char open, char close);
  void ReadLineConstruct(std::string mark);
  void ReadText();
  // Skips the comment at the cursor; false when none starts there.
  bool SkipComment();

  bool AtEnd() const { return cursor >= end; }
  size_t CharAt() const { return CharLength(cursor, end, charset); }
  // Consumes n bytes that hold no line end.
  void Advance(size_t n) {
    cursor += n;
    lineStart = 0;
  }
  void ConsumeNewline() {
    ++cursor;
    ++line;
    ++lineStart;
  }
  // Consumes the character at the cursor, whatever it is; appends it to out.
  void TakeCharacter(std::string& out);

  // Parser state.
  const char* start = nullptr;
  const char* cursor = nullptr;
  const char* end = nullptr;
  int32_t line = 1;
  int lineStart = 1;
  int charset = 0;
  std::set<char> marks;
  std::set<std::string, std::less<>> lineStartCharacters;
  std::vector<std::pair<char, char>> tagOpeners;
  std::vector<std::string> lineComments;
  std::vector<std::pair<std::string, std::string>> blockComments;
  bool lineTags = true;
  char escape = '\\';

 private:
  enum : uint8_t {
    kLead = 1,            // starts a multibyte character
    kMark = 2,            // a single-character block mark
    kOpener = 4,          // a tag opener
    kCommentFirst = 8,    // first byte of some comment opener
    kBlank = 16,          // tab or CR
    kNewline = 32,
    kEscape = 64,
    kLineStartFirst = 128,  // first byte of some line-start character
  };
  static constexpr uint8_t kTextStops = kMark | kOpener | kCommentFirst | kBlank | kNewline | kEscape;

  void RebuildLineStartBits();
  // Length of a comment opener at the cursor (0 for none); block is set to
  // the index of a block comment, or -1 for a line comment.
  size_t CommentAt(int& block) const;
  char CloserOf(char open) const;

  std::array<uint8_t, 256> byteClass{};
};

}  // namespace corvane

/*
 * Scans the bytes between start and end with a cursor and classifies each byte once through the
 * byteClass table, so the readers' inner loops test one mask per byte. ParseAll dispatches on the
 * byte at the cursor to OnMark, ReadTag, ReadLineConstruct or ReadText, and these readers call the
 * virtual hooks with what they collect. line counts the newlines consumed. lineStart stays nonzero
 * while the current line has held only blank bytes, and this decides empty lines, line-start
 * constructs and line-start insertions.
 */
#include "script/script_parser.h"

#include <cstring>

namespace corvane {

namespace {

bool IsAsciiLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Byte length of the character whose lead byte is at p (p < end). In the
// two double-byte sets every lead byte takes one trail byte, which spares
// the scanners' inner loops the general rule's call per character.
inline size_t LeadCharLength(const char* p, const char* end, int charset) {
  if (charset == kCharsetShiftJis || charset == kCharsetEucJp) return end - p >= 2 ? 2 : 1;
  return CharLength(p, end, charset);
}

}  // namespace

void CScriptParser::SetInput(std::string_view text, int charset) {
  start = text.data();
  end = start + text.size();
  // Scenario files are zero-terminated text: a zero byte ends the input.
  if (const void* zero = std::memchr(start, 0, text.size())) end = static_cast<const char*>(zero);
  cursor = start;
  line = 1;
  lineStart = 1;
  this->charset = charset;
  // Lead bytes depend on the charset, so the table is rebuilt for every input.
  RebuildTables();
}

void CScriptParser::Run() { ParseAll(); }

void CScriptParser::RebuildTables() {
  byteClass.fill(0);
  for (int b = 0; b < 256; ++b)
    if (IsLeadByte(static_cast<unsigned char>(b), charset)) byteClass[b] |= kLead;
  for (char m : marks) byteClass[static_cast<unsigned char>(m)] |= kMark;
  for (const auto& [open, close] : tagOpeners) byteClass[static_cast<unsigned char>(open)] |= kOpener;
  for (const std::string& c : lineComments)
    if (!c.empty()) byteClass[static_cast<unsigned char>(c[0])] |= kCommentFirst;
  for (const auto& [open, close] : blockComments)
    if (!open.empty()) byteClass[static_cast<unsigned char>(open[0])] |= kCommentFirst;
  // Spaces get no class: they are ordinary text bytes, and they separate tokens only where a
  // reader's stop set or SkipBlank asks for them.
  byteClass['\t'] |= kBlank;
  byteClass['\r'] |= kBlank;
  byteClass['\n'] |= kNewline;
  byteClass[static_cast<unsigned char>(escape)] |= kEscape;
  RebuildLineStartBits();
}

void CScriptParser::RebuildLineStartBits() {
  for (uint8_t& c : byteClass) c &= static_cast<uint8_t>(~kLineStartFirst);
  // Only the first byte is marked; ParseAll then looks up exactly one character's bytes in the
  // set, so an entry can match only if it is a single character.
  for (const std::string& c : lineStartCharacters)
    if (!c.empty()) byteClass[static_cast<unsigned char>(c[0])] |= kLineStartFirst;
}

void CScriptParser::SetLineStartCharacters(std::set<std::string, std::less<>> characters) {
  lineStartCharacters = std::move(characters);
  RebuildLineStartBits();
}

void CScriptParser::AddLineStartCharacter(std::string character) {
  lineStartCharacters.insert(std::move(character));
  RebuildLineStartBits();
}

char CScriptParser::CloserOf(char open) const {
  for (const auto& [o, c] : tagOpeners)
    if (o == open) return c;
  return 0;
}

void CScriptParser::TakeCharacter(std::string& out) {
  size_t n = CharAt();
  out.append(cursor, n);
  // A newline taken as a character still counts a line and marks a new line start; any other
  // character ends the line-start state.
  if (*cursor == '\n') {
    ++line;
    ++lineStart;
  } else {
    lineStart = 0;
  }
  cursor += n;
}

size_t CScriptParser::CommentAt(int& block) const {
  size_t left = static_cast<size_t>(end - cursor);
  // Line comments are tried before block comments, each in list order, and the first opener that
  // matches wins.
  for (const std::string& c : lineComments) {
    if (!c.empty() && c.size() <= left && c[0] == *cursor && std::memcmp(cursor, c.data(), c.size()) == 0) {
      block = -1;
      return c.size();
    }
  }
  for (size_t i = 0; i < blockComments.size(); ++i) {
    const std::string& c = blockComments[i].first;
    if (!c.empty() && c.size() <= left && c[0] == *cursor && std::memcmp(cursor, c.data(), c.size()) == 0) {
      block = static_cast<int>(i);
      return c.size();
    }
  }
  return 0;
}

bool CScriptParser::SkipComment() {
  if (AtEnd()) return false;
  int block = -1;
  size_t n = CommentAt(block);
  if (n == 0) return false;
  cursor += n;
  if (block < 0) {
    // A line comment leaves the newline for the construct that ends the line.
    while (cursor < end && *cursor != '\n')
      cursor += (byteClass[static_cast<unsigned char>(*cursor)] & kLead) ? LeadCharLength(cursor, end, charset) : 1;
  } else {
    const std::string& closer = blockComments[static_cast<size_t>(block)].second;
    // Newlines inside a block comment advance line but not lineStart; without a closer the comment
    // runs to the end of the input.
    while (cursor < end) {
      if (static_cast<size_t>(end - cursor) >= closer.size() &&
          std::memcmp(cursor, closer.data(), closer.size()) == 0) {
        cursor += closer.size();
        break;
      }
      if (*cursor == '\n') {
        ++line;
        ++cursor;
      } else {
        cursor += CharAt();
      }
    }
  }
  // A comment is not blank space: the line no longer counts as empty.
  lineStart = 0;
  return true;
}

bool CScriptParser::SkipBlank(bool spaces, bool newlines) {
  bool any = false;
  while (cursor < end) {
    char b = *cursor;
    // Tab and CR are always skipped, while spaces and newlines are skipped only on request. A
    // comment-first byte that opens no comment, such as a lone '/', ends the skip.
    if (b == '\t' || b == '\r' || (b == ' ' && spaces)) {
      ++cursor;  // blank space keeps the line-start state
    } else if (b == '\n' && newlines) {
      ConsumeNewline();
    } else if (!((byteClass[static_cast<unsigned char>(b)] & kCommentFirst) && SkipComment())) {
      break;
    }
    any = true;
  }
  return any;
}

void CScriptParser::ParseAll() {
  while (cursor < end) {
    // Spaces are not skipped here, so a line's indentation reaches ReadText and the text hook
    // decides what to keep.
    SkipBlank(false, false);
    if (cursor >= end) break;
    unsigned char b = static_cast<unsigned char>(*cursor);
    uint8_t cls = byteClass[b];
    // Marks and tag openers act anywhere on a line, even in the middle of running text, and are
    // checked before newlines and line-start constructs.
    if (cls & kMark) {
      Advance(1);
      OnMark(static_cast<char>(b));
      continue;
    }
    if (cls & kOpener) {
      Advance(1);
      ReadTag(static_cast<char>(b), CloserOf(static_cast<char>(b)));
      continue;
    }
    if (b == '\n') {
      // lineStart is nonzero here only when the line held nothing but tabs and CRs, and this
      // includes an empty first line of the input.
      if (lineStart) OnEmptyLine();
      ConsumeNewline();
      continue;
    }
    // An escape byte at a line start is read as text, so \* or \a begins text rather than a label
    // or a line tag.
    if (b != static_cast<unsigned char>(escape) && lineStart) {
      if (cls & kLineStartFirst) {
        size_t n = CharAt();
        auto it = lineStartCharacters.find(std::string_view(cursor, n));
        if (it != lineStartCharacters.end()) {
          std::string mark = *it;
          Advance(n);
          ReadLineConstruct(std::move(mark));
          continue;
        }
      }
      // With lineTags set, any line opened by an ASCII letter or '&' is read as a line tag, so
      // ASCII text at a line start needs the escape.
      if (lineTags && (IsAsciiLetter(b) || b == '&')) {
        ReadLineConstruct(std::string());
        continue;
      }
    }
    ReadText();
  }
}

std::string CScriptParser::ReadPlain(const CStopSet& stops) {
  constexpr uint8_t kSpecial = kBlank | kCommentFirst | kEscape | kNewline;
  std::string out;
  while (cursor < end) {
    const char* run = cursor;
    while (cursor < end) {
      unsigned char b = static_cast<unsigned char>(*cursor);
      uint8_t cls = byteClass[b];
      // A lead byte skips its trail bytes before any class test, so a trail byte that equals a
      // stop or special byte never ends the token.
      if (cls & kLead) {
        cursor += LeadCharLength(cursor, end, charset);
        continue;
      }
      if ((cls & kSpecial) || stops.Has(b)) break;
      ++cursor;
    }
    if (cursor > run) {
      out.append(run, static_cast<size_t>(cursor - run));
      lineStart = 0;
    }
    if (cursor >= end) break;
    unsigned char b = static_cast<unsigned char>(*cursor);
    if (stops.Has(b)) break;
    // Tab or CR is consumed and ends the token. A comment that really opens is skipped and also
    // ends it, while a comment-first byte that opens nothing falls through and is kept as text.
    if (b == '\t' || b == '\r') {
      ++cursor;
      break;
    }
    if ((byteClass[b] & kCommentFirst) && SkipComment()) break;
    // The escape is dropped and the next character is taken literally, even a stop byte; an escape
    // at the very end of the input is lost.
    if (b == static_cast<unsigned char>(escape)) {
      Advance(1);
      if (cursor >= end) break;
    }
    TakeCharacter(out);
  }
  return out;
}

std::string CScriptParser::ReadQuoted(const CStopSet& stops) {
  std::string out;
  while (cursor < end) {
    const char* run = cursor;
    while (cursor < end) {
      unsigned char b = static_cast<unsigned char>(*cursor);
      if (byteClass[b] & kLead) {
        cursor += LeadCharLength(cursor, end, charset);
        continue;
      }
      // Tabs, CRs and comment openers stay in a quoted value, and a newline that is not among the
      // stops is taken in and counted.
      if (b == '\n' || b == static_cast<unsigned char>(escape) || stops.Has(b)) break;
      ++cursor;
    }
    if (cursor > run) {
      out.append(run, static_cast<size_t>(cursor - run));
      lineStart = 0;
    }
    if (cursor >= end) break;
    unsigned char b = static_cast<unsigned char>(*cursor);
    if (stops.Has(b)) break;
    if (b == static_cast<unsigned char>(escape)) {
      Advance(1);
      if (cursor >= end) break;
    }
    TakeCharacter(out);  // an escaped character, or a newline kept in the value
  }
  return out;
}

void CScriptParser::ReadTag(char open, char close) {
  const std::string nameStopBytes{' ', '\n', close};
  const std::string paramStopBytes{' ', '\n', '=', close};
  const CStopSet nameStops(nameStopBytes);
  const CStopSet paramStops(paramStopBytes);
  static constexpr CStopSet kQuote("\"");

  // [font size=20 bold] reads the name font, then the key size, '=', and the value 20 (stopped by
  // the space), then the key bold, which meets the closer and is stored empty.
  SkipBlank(true, false);
  std::string name = ReadPlain(nameStops);
  if (cursor >= end) return;  // unterminated: dropped
  CScriptBlock::Params params;
  if (*cursor == close) {
    Advance(1);
    if (!name.empty()) OnTag(open, close, name, params);
    return;
  }
  SkipBlank(true, true);
  while (cursor < end && *cursor != close) {
    std::string key = ReadPlain(paramStops);
    if (cursor >= end) return;
    if (*cursor == close) {
      if (!key.empty()) params.insert_or_assign(std::move(key), std::string());
      break;
    }
    // Blanks and newlines may stand between a key and '='; a key followed by anything else is a
    // bare name.
    if (*cursor != '=') SkipBlank(true, true);
    if (cursor < end && *cursor == '=') {
      Advance(1);
      SkipBlank(true, true);
      std::string value;
      // A quoted value may hold spaces, the closer and newlines, and its closing quote is consumed
      // when present. An unquoted value stops at a space, newline or the closer but may contain
      // '='.
      if (cursor < end && *cursor == '"') {
        Advance(1);
        value = ReadQuoted(kQuote);
        if (cursor < end) Advance(1);
      } else {
        value = ReadPlain(nameStops);
        if (cursor < end && *cursor == close) {
          if (!key.empty()) params.insert_or_assign(std::move(key), std::move(value));
          break;
        }
      }
      // A repeated key keeps its last value, and empty keys are skipped.
      if (!key.empty()) params.insert_or_assign(std::move(key), std::move(value));
      SkipBlank(true, true);
    } else if (!key.empty()) {
      params.insert_or_assign(std::move(key), std::string());  // a bare name: present, empty
    }
  }
  if (cursor >= end) return;  // unterminated: dropped
  Advance(1);                 // the closer
  OnTag(open, close, name, params);
}

void CScriptParser::ReadLineConstruct(std::string mark) {
  static constexpr CStopSet kNameStops(" \n");
  static constexpr CStopSet kItemStops(",\r\n");
  SkipBlank(true, false);
  // "face 1,smile" gives the name face and the items 1 and smile; items use the quoted reader, so
  // escapes work and a space after a comma stays in the next item.
  std::string name = ReadPlain(kNameStops);
  std::vector<std::string> items;
  // The line end is left for the main loop, so that the construct's block
  // or message carries the line the construct stands on.
  if (cursor < end && *cursor != '\n') {
    SkipBlank(true, false);
    for (;;) {
      items.push_back(ReadQuoted(kItemStops));
      if (cursor >= end || *cursor == '\n') break;
      char stop = *cursor;
      Advance(1);
      // A CR ends the item list, and the newline after it stays for the main loop.
      if (stop != ',') break;
    }
  }
  OnLineConstruct(mark, name, items);
}

void CScriptParser::ReadText() {
  // The line-start hook runs before anything on the line is collected, so its blocks come before
  // this run's block.
  if (lineStart) OnLineStartInsertion();
  const char* begin = cursor;
  std::string text;
  size_t lastCharacter = std::string::npos;  // offset of the last character in text
  while (cursor < end) {
    // Collect the longest stretch of plain text at once.
    const char* run = cursor;
    const char* last = nullptr;
    while (cursor < end) {
      uint8_t cls = byteClass[static_cast<unsigned char>(*cursor)];
      if (cls & kTextStops) break;
      last = cursor;
      cursor += (cls & kLead) ? LeadCharLength(cursor, end, charset) : 1;
    }
    if (cursor > run) {
      lastCharacter = text.size() + static_cast<size_t>(last - run);
      text.append(run, static_cast<size_t>(cursor - run));
      lineStart = 0;
    }
    if (cursor >= end) break;
    unsigned char b = static_cast<unsigned char>(*cursor);
    uint8_t cls = byteClass[b];
    if (b == '\t' || b == '\r') {
      ++cursor;  // dropped from the text
      continue;
    }
    if ((cls & kCommentFirst) && SkipComment()) continue;
    if (cls & (kMark | kOpener)) {
      OnText(begin, cursor, text);
      return;
    }
    if (b == '\n') {
      // The last character is copied before OnText because the hook may move the text away. The
      // line-end hook runs before the newline is consumed, so its blocks share the text's line.
      std::string lastBytes = lastCharacter == std::string::npos ? std::string() : text.substr(lastCharacter);
      OnText(begin, cursor, text);
      OnTextLineEnd(lastBytes);
      ConsumeNewline();
      return;
    }
    if (b == static_cast<unsigned char>(escape)) {
      Advance(1);
      if (cursor >= end) break;
    }
    lastCharacter = text.size();
    // An escaped newline joins the next line into this run without the line-end hook, though line
    // still advances.
    TakeCharacter(text);
  }
  // At the end of the input the run is emitted without the line-end hook.
  OnText(begin, cursor, text);
}

}  // namespace corvane

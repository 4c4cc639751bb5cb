/*
 * Edits one line of text held as bytes in the game's character set, with a byte offset caret.
 * CharLength gives each character's byte length. NextBoundary steps forward by it, and
 * PreviousBoundary walks from the start so that it never lands inside a two-byte character.
 * Insert, Backspace, Delete and the moves keep the caret on boundaries. ApplyEditKey maps keys
 * onto them.
 */
#include "widgets/line_edit.h"

#include "base/charset.h"
#include "input/input.h"

namespace corvane {

size_t CLineEdit::NextBoundary(size_t position) const {
  if (position >= text.size()) return text.size();
  return position + CharLength(text.data() + position, text.data() + text.size(), charset);
}

size_t CLineEdit::PreviousBoundary(size_t position) const {
  // Trail bytes of two-byte characters can look like lead bytes: only a
  // walk from the start finds the boundaries.
  size_t previous = 0;
  // Returns the start of the character before position, and 0 for position 0. For "a", a two-byte
  // character, then "b", position 3 walks 0 then 1 and returns 1.
  for (size_t at = 0; at < position && at < text.size();) {
    previous = at;
    at += CharLength(text.data() + at, text.data() + text.size(), charset);
  }
  return previous;
}

void CLineEdit::SetText(std::string_view value) {
  text.clear();
  caret = 0;
  Insert(value);
}

bool CLineEdit::Insert(std::string_view value) {
  size_t fits = 0;
  const char* end = value.data() + value.size();
  while (fits < value.size()) {
    const size_t length = CharLength(value.data() + fits, end, charset);
    // A character cut off at the end of value is no character.
    if (length == 0 || 1 + static_cast<size_t>(TrailBytes(static_cast<unsigned char>(value[fits]), charset)) != length)
      break;
    // Stops at the first character that does not fit. With 1022 of 1023 bytes used, a two-byte
    // character is refused and Insert returns false.
    if (text.size() + fits + length > maxBytes) break;
    fits += length;
  }
  if (fits == 0) return false;
  // The caret moves past what was inserted, so SetText, which reset it to 0, leaves it at the end.
  text.insert(caret, value.substr(0, fits));
  caret += fits;
  return true;
}

bool CLineEdit::Backspace() {
  if (caret == 0) return false;
  const size_t start = PreviousBoundary(caret);
  text.erase(start, caret - start);
  caret = start;
  return true;
}

bool CLineEdit::Delete() {
  if (caret >= text.size()) return false;
  // The character at the caret goes, and the caret stays where it is.
  text.erase(caret, NextBoundary(caret) - caret);
  return true;
}

bool CLineEdit::Left() {
  if (caret == 0) return false;
  caret = PreviousBoundary(caret);
  return true;
}

bool CLineEdit::Right() {
  if (caret >= text.size()) return false;
  caret = NextBoundary(caret);
  return true;
}

bool CLineEdit::Home() {
  if (caret == 0) return false;
  caret = 0;
  return true;
}

bool CLineEdit::End() {
  if (caret == text.size()) return false;
  caret = text.size();
  return true;
}

bool CLineEdit::ApplyEditKey(int32_t key) {
  // A known key is consumed even when it changes nothing, such as Backspace at caret 0.
  switch (key) {
    case kKeyBackspace:
      Backspace();
      return false;
    case kKeyDelete:
      Delete();
      return false;
    case kKeyLeftArrow:
      Left();
      return false;
    case kKeyRightArrow:
      Right();
      return false;
    case kKeyHome:
      Home();
      return false;
    case kKeyEnd:
      End();
      return false;
    default:
      return true;
  }
}

std::string CutToCharacters(std::string_view text, size_t count, int charset) {
  if (count == 0) return std::string(text);
  size_t at = 0;
  const char* end = text.data() + text.size();
  // Steps over count characters, stopping at the end: "abc" with count 2 gives "ab", and with
  // count 5 gives "abc".
  for (size_t n = 0; n < count && at < text.size(); ++n) at += CharLength(text.data() + at, end, charset);
  return std::string(text.substr(0, at));
}

}  // namespace corvane

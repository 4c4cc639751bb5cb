#pragma once
// One line of editable text in the game's character set with a caret, as a
// single-line edit box keeps it: insertion at the caret, Backspace and
// Delete, the arrows, Home and End. Every operation works on whole
// characters (by the character set's lead-byte rule), and the text never
// grows past its byte limit: a character that would not fit is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class CLineEdit {
 public:
  CLineEdit(int charset, size_t maxBytes) : charset(charset), maxBytes(maxBytes) {}

  const std::string& Text() const { return text; }
  size_t Caret() const { return caret; }
  // Replaces the text (cut after the last whole character that fits) and
  // puts the caret at its end.
  void SetText(std::string_view value);
  // Inserts the whole characters of value at the caret, as many as fit;
  // false when none did.
  bool Insert(std::string_view value);
  // Each returns false when nothing changed.
  bool Backspace();
  bool Delete();
  bool Left();
  bool Right();
  bool Home();
  bool End();
  // Applies one of the keys above (Backspace, Delete, the arrows, Home,
  // End); true when key is none of them, so the caller may use it.
  bool ApplyEditKey(int32_t key);

  // The byte offsets where characters start, and the end of the text.
  size_t PreviousBoundary(size_t position) const;
  size_t NextBoundary(size_t position) const;

 private:
  int charset;
  size_t maxBytes;
  std::string text;
  size_t caret = 0;
};

// The first count characters of text (whole characters by the lead-byte
// rule of charset); count 0 keeps it all.
std::string CutToCharacters(std::string_view text, size_t count, int charset);

}  // namespace corvane

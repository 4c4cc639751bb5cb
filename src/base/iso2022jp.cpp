/*
 * Converts between EUC-JP and ISO-2022-JP byte by byte. Both directions keep the current character
 * set in an EMode, and Switch writes a designation only when that set changes, so a run of one set
 * costs one escape. Bytes that fit no form become '?' one at a time.
 */
#include "base/iso2022jp.h"

namespace corvane {
namespace {

enum class EMode { Ascii, Kanji, Kana, Supplement };

constexpr char kEsc = 0x1B;

// Does nothing when already in the target set; otherwise updates mode, so it always matches the
// last designation written.
void Switch(std::string& out, EMode& mode, EMode to) {
  if (mode == to) return;
  mode = to;
  switch (to) {
    case EMode::Ascii:
      out += "\x1B(B";
      break;
    case EMode::Kanji:
      out += "\x1B$B";
      break;
    case EMode::Kana:
      out += "\x1B(I";
      break;
    case EMode::Supplement:
      out += "\x1B$(D";
      break;
  }
}

// Clearing the top bit of an EUC byte maps it onto IsJisByte's range, e.g. 0xA1 to 0x21 and 0xFE
// to 0x7E.
bool IsEucByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }
bool IsJisByte(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

}  // namespace

std::string EucJpToIso2022Jp(std::string_view euc) {
  std::string out;
  out.reserve(euc.size() + 16);
  EMode mode = EMode::Ascii;
  const size_t n = euc.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(euc[i]);
    const size_t left = n - i;
    if (c < 0x80) {
      Switch(out, mode, EMode::Ascii);
      out.push_back(static_cast<char>(c));
      i += 1;
    } else if (c == 0x8E && left >= 2 && static_cast<unsigned char>(euc[i + 1]) >= 0xA1 &&
               static_cast<unsigned char>(euc[i + 1]) <= 0xDF) {
      // A half-width katakana pair 0x8E 0xB1 becomes 0x31 in the katakana set.
      Switch(out, mode, EMode::Kana);
      out.push_back(static_cast<char>(euc[i + 1] & 0x7F));
      i += 2;
    } else if (c == 0x8F && left >= 3 && IsEucByte(static_cast<unsigned char>(euc[i + 1])) &&
               IsEucByte(static_cast<unsigned char>(euc[i + 2]))) {
      Switch(out, mode, EMode::Supplement);
      out.push_back(static_cast<char>(euc[i + 1] & 0x7F));
      out.push_back(static_cast<char>(euc[i + 2] & 0x7F));
      i += 3;
    } else if (IsEucByte(c) && left >= 2 && IsEucByte(static_cast<unsigned char>(euc[i + 1]))) {
      // e.g. EUC 0xB0 0xA1 is written as 0x30 0x21 in the kanji set.
      Switch(out, mode, EMode::Kanji);
      out.push_back(static_cast<char>(c & 0x7F));
      out.push_back(static_cast<char>(euc[i + 1] & 0x7F));
      i += 2;
    } else {
      // Only the bad byte is consumed, so a following byte gets its own chance to start a
      // character.
      Switch(out, mode, EMode::Ascii);
      out.push_back('?');
      i += 1;
    }
  }
  // The output always ends in ASCII; for empty or pure-ASCII input this adds nothing.
  Switch(out, mode, EMode::Ascii);
  return out;
}

std::string Iso2022JpToEucJp(std::string_view jis) {
  std::string out;
  out.reserve(jis.size());
  EMode mode = EMode::Ascii;
  // The set SO selected over; SI goes back to it.
  EMode beforeShift = EMode::Ascii;
  const size_t n = jis.size();
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<unsigned char>(jis[k]); };
  while (i < n) {
    const unsigned char c = at(i);
    const size_t left = n - i;
    if (c == static_cast<unsigned char>(kEsc)) {
      if (left >= 3 && at(i + 1) == '(' && (at(i + 2) == 'B' || at(i + 2) == 'J')) {
        mode = EMode::Ascii;
        i += 3;
      } else if (left >= 3 && at(i + 1) == '(' && at(i + 2) == 'I') {
        mode = EMode::Kana;
        i += 3;
      } else if (left >= 3 && at(i + 1) == '$' && (at(i + 2) == 'B' || at(i + 2) == '@')) {
        mode = EMode::Kanji;
        i += 3;
      } else if (left >= 4 && at(i + 1) == '$' && at(i + 2) == '(' && at(i + 3) == 'D') {
        mode = EMode::Supplement;
        i += 4;
      } else {
        // An unknown escape consumes only the ESC byte; the bytes after it are read in the set
        // still in force.
        out.push_back('?');
        i += 1;
      }
      continue;
    }
    if (c == 0x0E) {
      // A repeated SO keeps the set from before the first one, so a single SI still returns to it.
      if (mode != EMode::Kana) beforeShift = mode;
      mode = EMode::Kana;
      i += 1;
      continue;
    }
    if (c == 0x0F) {
      if (mode == EMode::Kana) mode = beforeShift;
      i += 1;
      continue;
    }
    if (c == '\n' || c == '\r') {
      mode = EMode::Ascii;
      out.push_back(static_cast<char>(c));
      i += 1;
      continue;
    }
    switch (mode) {
      case EMode::Ascii:
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        i += 1;
        break;
      case EMode::Kana:
        // Only 0x21 to 0x5F are katakana; e.g. 0x31 becomes the EUC pair 0x8E 0xB1.
        if (c >= 0x21 && c <= 0x5F) {
          out.push_back(static_cast<char>(0x8E));
          out.push_back(static_cast<char>(c | 0x80));
        } else {
          out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        i += 1;
        break;
      case EMode::Kanji:
      case EMode::Supplement:
        // A valid first byte whose partner is missing or out of range yields '?', and only one
        // byte is consumed.
        if (IsJisByte(c) && left >= 2 && IsJisByte(at(i + 1))) {
          if (mode == EMode::Supplement) out.push_back(static_cast<char>(0x8F));
          out.push_back(static_cast<char>(c | 0x80));
          out.push_back(static_cast<char>(at(i + 1) | 0x80));
          i += 2;
        } else if (c < 0x21) {
          // Controls and blanks pass in any set.
          out.push_back(static_cast<char>(c));
          i += 1;
        } else {
          out.push_back('?');
          i += 1;
        }
        break;
    }
  }
  return out;
}

}  // namespace corvane

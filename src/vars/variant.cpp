/*
 * Keeps a CVariant's integer and text forms in step lazily. Whichever form was set last is the
 * source, and the other form is computed on first request and kept in the mutable fields. SetInt
 * and SetString clear cacheValid, so the next read of the other form recomputes it. IsNumber reads
 * only the text and never fills the cache.
 */
#include "vars/variant.h"

#include "base/parse_int.h"

namespace corvane {
namespace {

bool HasHexPrefix(const std::string& s) { return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

const std::string& CVariant::GetString() const {
  // A string's text is already its value, so only an integer needs formatting.
  if (!isString && !cacheValid) {
    text = IntToString(number);
    cacheValid = true;
  }
  return text;
}

int32_t CVariant::GetInt() const {
  if (isString && !cacheValid) {
    // strtoul semantics: "-5" wraps to 4294967291, which reads back as -5.
    number = static_cast<int32_t>(Strtoul32(text, HasHexPrefix(text) ? 16 : 10));
    cacheValid = true;
  }
  return number;
}

void CVariant::SetString(std::string s) {
  text = std::move(s);
  isString = true;
  cacheValid = false;
}

void CVariant::SetInt(int32_t n) {
  number = n;
  isString = false;
  cacheValid = false;
}

bool CVariant::IsNumber() const {
  if (!isString) return true;
  if (text.empty()) return false;
  size_t i = 0;
  // Hex is recognised only at the very start, so "-0x1F" takes the decimal check and fails at the
  // x.
  bool hex = HasHexPrefix(text);
  if (hex)
    i = 2;
  else if (text[0] == '-')
    i = 1;
  for (; i < text.size(); ++i) {
    if (hex ? !IsHexDigit(text[i]) : !IsDecimalDigit(text[i])) return false;
  }
  return true;
}

}  // namespace corvane

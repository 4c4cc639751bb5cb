/*
 * Orders child names in two steps: first each name is classified as numeric or not, then two
 * numeric names are parsed into a sign and their significant digits and compared by sign, digit
 * count and digits. Any other pair, and any tie in value, is decided by byte order.
 */
#include "display/child_name_less.h"

namespace corvane {
namespace {

struct CNumber {
  bool negative = false;
  std::string_view digits;  // without leading zeros; empty for zero
};

CNumber ParseNumber(std::string_view name) {
  CNumber n;
  if (!name.empty() && name[0] == '-') {
    n.negative = true;
    name.remove_prefix(1);
  }
  size_t firstSignificant = name.find_first_not_of('0');
  n.digits = firstSignificant == std::string_view::npos ? std::string_view() : name.substr(firstSignificant);
  // Without this step "-0" would sort below "0".
  if (n.digits.empty()) n.negative = false;  // "-0" is 0
  return n;
}

// -1, 0 or 1 by magnitude of two digit strings without leading zeros.
int CompareMagnitude(std::string_view a, std::string_view b) {
  // With no leading zeros, the longer string is the larger number: "10" beats "9" on length alone.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareValue(const CNumber& a, const CNumber& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  int magnitude = CompareMagnitude(a.digits, b.digits);
  // Both are negative, so the order is reversed: "-12" against "-3" gives a magnitude of 1, which
  // becomes -1, so -12 comes first.
  return a.negative ? -magnitude : magnitude;
}

}  // namespace

bool IsNumericChildName(std::string_view name) {
  size_t i = !name.empty() && name[0] == '-' ? 1 : 0;
  for (; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

bool CChildNameLess::operator()(const std::string& a, const std::string& b) const {
  bool numericA = IsNumericChildName(a);
  bool numericB = IsNumericChildName(b);
  // Of a mixed pair, the numeric name is the smaller one.
  if (numericA != numericB) return numericA;
  if (numericA) {
    int byValue = CompareValue(ParseNumber(a), ParseNumber(b));
    if (byValue != 0) return byValue < 0;
  }
  return a < b;
}

}  // namespace corvane

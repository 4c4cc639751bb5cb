#pragma once
// Order of child names in a node: numeric names ("12", "-3", all decimal
// digits after an optional '-') come first, by value, so that 2 is drawn
// before 10; equal values (e.g. "7" and "007") fall back to byte order.
// All other names follow in byte order. Values are compared on the digit
// strings themselves, so names longer than any integer still order
// correctly, and the relation is a strict weak order (unlike mixing value
// and byte comparison between numeric and other names).
#include <string>
#include <string_view>

namespace corvane {

bool IsNumericChildName(std::string_view name);

struct CChildNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

}  // namespace corvane

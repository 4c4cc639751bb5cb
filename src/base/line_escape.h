#pragma once
// Keeping a value on one line of a listing: a backslash becomes "\\" and a
// line feed "\n", so a reader splits lines safely and can undo it.
#include <string>
#include <string_view>

namespace corvane {

std::string EscapeLineBreaks(std::string_view text);

}  // namespace corvane

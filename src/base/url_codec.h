#pragma once
// Percent-encoding of bytes for URLs and form bodies. Works on raw bytes:
// whatever character set the text is in goes through unchanged in meaning.
#include <string>
#include <string_view>

namespace corvane {

// Every byte except A-Z, a-z, 0-9, '-', '.', '_' and '~' becomes '%' and two
// upper-case hexadecimal digits.
std::string UrlEncode(std::string_view in);

// '+' becomes a blank and "%XY" (two hexadecimal digits, either case) the
// byte XY. A '%' without two digits after it is kept as it is.
std::string UrlDecode(std::string_view in);

}  // namespace corvane

#pragma once
// Numeric character references ("&#12354;", "&#x3042;") in text that web
// services send back, turned into UTF-8.
#include <string>
#include <string_view>

namespace corvane {

// Copies bytes through; "&#" with decimal digits, or "&#x"/"&#X" with
// hexadecimal ones, becomes the UTF-16 code unit of the number's low 16 bits
// in UTF-8, and a ';' right after the number is dropped. A high surrogate
// directly followed by a reference to a low one makes one character; any
// other surrogate and the code 0 become U+FFFD. "&#" without digits stays.
std::string DecodeCharacterReferences(std::string_view in);

}  // namespace corvane

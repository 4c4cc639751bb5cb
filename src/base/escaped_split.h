#pragma once
// Splitting script text at a delimiter, with escape characters that let the
// delimiter appear inside an element.
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Walks text by characters (lead-byte rule of charset):
// - a single-byte character found in escapes is dropped and the character
//   after it is taken as it is, unless that is a line feed, which is then
//   read normally; an escape at the very end is dropped;
// - where delimiter matches (a delimiter cut short by the end of the text
//   matches too) a new element starts after it; an empty delimiter never
//   matches;
// - anything else belongs to the current element.
// The result has at least one element: an empty text gives one empty
// element, a delimiter at the end a last empty one.
std::vector<std::string> SplitEscaped(std::string_view text, std::string_view delimiter, std::string_view escapes,
                                      int charset);

}  // namespace corvane

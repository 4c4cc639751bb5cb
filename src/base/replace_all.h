#pragma once
// Replacing a substring everywhere in script text without cutting into
// multibyte characters.
#include <string>
#include <string_view>

namespace corvane {

// Replaces every occurrence of from, left to right, that starts on a
// character boundary by the lead-byte rule of charset (an occurrence that
// begins on a trail byte is no occurrence); the search goes on after the
// replaced part. An empty from changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to, int charset);

// Whether from occurs starting on a character boundary: exactly when
// ReplaceAll would change something.
bool ContainsOnBoundary(std::string_view text, std::string_view from, int charset);

}  // namespace corvane

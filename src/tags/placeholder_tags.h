#pragma once
// The names RegisterPlaceholderTags accepts and ignores: tags with no effect
// on this platform.
#include <string>
#include <vector>

namespace corvane {

std::vector<std::string> PlaceholderTagNames();

}  // namespace corvane

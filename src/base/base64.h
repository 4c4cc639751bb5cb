#pragma once
// Base64 with the standard alphabet and '=' padding to a multiple of four.
#include <string>
#include <string_view>

namespace corvane {

std::string Base64Encode(std::string_view bytes);

}  // namespace corvane

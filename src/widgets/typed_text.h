#pragma once
// Text the window system delivers (UTF-8) turned into the game's character
// set, character by character: a character the game's set cannot hold, and
// any control character, is left out.
#include <string>
#include <string_view>

namespace corvane {

// Returns true when something was left out; out holds the rest.
bool TypedTextToGame(std::string_view utf8, int charset, std::string& out);

}  // namespace corvane

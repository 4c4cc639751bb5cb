#pragma once
// The engine's command-line rules: options begin with '-' or '/', an option
// takes the next token as its value unless that token is an option or the
// option is one that never takes a value (-h, --help, --version), other
// tokens are positional arguments keyed "0", "1", ... A later entry with the
// same key replaces an earlier one. On Linux a token that begins with '/' and
// holds another '/' is an absolute path, not an option.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using ArgumentMap = std::map<std::string, std::string>;

// Whole command-line text, with "..." and '...' quoting of values.
ArgumentMap ParseCommandLineText(std::string_view text);
// Already split arguments (argv without the program name).
ArgumentMap ParseArguments(const std::vector<std::string>& args);

bool IsOptionToken(std::string_view token);
// Options, named without their first character, that never take the next
// token: "corvane --help mygame" must not read "mygame" as help's value.
bool IsValuelessOption(std::string_view name);

}  // namespace corvane

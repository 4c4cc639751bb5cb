#pragma once
// What the program prints instead of starting a game when asked for help or
// for its version.
#include <string>

#include "app/command_line.h"

namespace corvane {

// The command-line options, one per entry, as plain text.
std::string HelpText();
// "corvane <version>" and a line end.
std::string VersionText();
// The text -h/--help or --version asks for; empty when neither was given.
// Help wins when both are.
std::string RequestedInformation(const ArgumentMap& args);

}  // namespace corvane

// What -h/--help and --version print instead of starting a game.
#include "app/help_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace corvane {
namespace {

TEST(HelpText, AnswersHelpAndVersionAndNothingElse) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--help"}, HelpText()},
      {{"-h"}, HelpText()},
      {{"/h"}, HelpText()},
      {{"-game", "/srv/g", "--help"}, HelpText()},
      {{"--version"}, VersionText()},
      {{"--version", "mygame"}, VersionText()},
      {{"--version", "--help"}, HelpText()},
      {{}, ""},
      {{"-headless", "-game", "/srv/g", "-frames", "5"}, ""},
      // A value that looks like the option is a value.
      {{"-log", "help"}, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(RequestedInformation(ParseArguments(c.args)), c.expected) << shown;
  }
}

TEST(HelpText, VersionIsTheProjectVersion) {
  EXPECT_EQ(VersionText(), std::string("corvane ") + CORVANE_VERSION + "\n");
  EXPECT_TRUE(std::regex_match(std::string(CORVANE_VERSION), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
      << CORVANE_VERSION;
}

}  // namespace
}  // namespace corvane

// The command-line rules and the runner's options.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/command_line.h"
#include "app/runner.h"
#include "input/scripted_input.h"

namespace corvane {
namespace {

// The cases show the rules: "-" or "/" starts an option, leftover tokens get the keys "0", "1" and
// on, quotes group words, an unclosed double quote runs to the end, and a repeated option keeps
// its last value.
TEST(CommandLineText, FollowsTheEngineRules) {
  struct Case {
    const char* text;
    ArgumentMap expected;
  } cases[] = {
      {"/s -fsr save \"My Game\"", {{"s", ""}, {"fsr", "save"}, {"0", "My Game"}}},
      {"-fsr", {{"fsr", ""}}},
      {"-fsr -x", {{"fsr", ""}, {"x", ""}}},
      {"  a   b  ", {{"0", "a"}, {"1", "b"}}},
      {"-v 'single quoted' -v again", {{"v", "again"}}},
      {"-open \"runs to the end", {{"open", "runs to the end"}}},
      {"-game /home/me/game /p 1", {{"game", "/home/me/game"}, {"p", "1"}}},
      {"/home/me/game", {{"0", "/home/me/game"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLineText(c.text), c.expected) << c.text;
}

TEST(CommandLineArguments, TakeTheNextTokenUnlessItIsAnOption) {
  // "-frames" takes "10" and "-log" takes the path, but "/srv/game" after a value becomes
  // positional "0".
  EXPECT_EQ(ParseArguments({"-headless", "-frames", "10", "/srv/game", "-log", "/tmp/x.log", "-dumpvars"}),
            (ArgumentMap{{"headless", ""}, {"frames", "10"}, {"0", "/srv/game"}, {"log", "/tmp/x.log"},
                         {"dumpvars", ""}}));
}

// -h, --help and --version never take the next token, in either parser: the
// token after them stays a positional argument or an option of its own.
TEST(CommandLineArguments, HelpAndVersionTakeNoValue) {
  struct Case {
    std::vector<std::string> args;
    ArgumentMap expected;
  } cases[] = {
      {{"--help", "mygame"}, {{"-help", ""}, {"0", "mygame"}}},
      {{"-h", "mygame", "-frames", "3"}, {{"h", ""}, {"0", "mygame"}, {"frames", "3"}}},
      {{"/h", "mygame"}, {{"h", ""}, {"0", "mygame"}}},
      {{"--version", "/srv/game"}, {{"-version", ""}, {"0", "/srv/game"}}},
      {{"-game", "g", "--version"}, {{"game", "g"}, {"-version", ""}}},
      // Only those names: other options keep taking a value.
      {{"-help", "x", "--helpme", "y"}, {{"help", "x"}, {"-helpme", "y"}}},
  };
  // "--help" and "--version" keep one dash in their keys ("-help", "-version"), while a
  // single-dash "-help" is an ordinary option that takes "x".
  for (const Case& c : cases) {
    std::string text;
    // The arguments are joined with single spaces so the same cases also go through the text
    // parser; none of them contains a space.
    for (const std::string& arg : c.args) text += (text.empty() ? "" : " ") + arg;
    EXPECT_EQ(ParseArguments(c.args), c.expected) << text;
    EXPECT_EQ(ParseCommandLineText(text), c.expected) << text;
  }
}

TEST(RunOptions, ReadTheContract) {
  CRunOptions options;
  std::string error;
  // ReadRunOptions returns false on success and reports its problem in error otherwise.
  ASSERT_FALSE(ReadRunOptions(ParseArguments({"-game", "/srv/g", "-headless", "-frames", "30", "-shot",
                                              "1:a.png,20:b.png", "-savedir", "/tmp/saves"}),
                              "/opt/corvane/corvane", options, error));
  EXPECT_EQ(options.gameFolder, "/srv/g");
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 30u);
  ASSERT_EQ(options.shots.size(), 2u);
  EXPECT_EQ(options.shots[1].frame, 20u);
  // A shot file with no folder is placed in the working folder.
  EXPECT_EQ(options.shots[1].file, (std::filesystem::current_path() / "b.png").string());
  EXPECT_EQ(options.saveFolder, "/tmp/saves");

  CRunOptions defaults;
  ASSERT_FALSE(ReadRunOptions({}, "/opt/corvane/corvane", defaults, error));
  // With no -game, the game folder is the folder of the program's path.
  EXPECT_EQ(defaults.gameFolder, "/opt/corvane");
  EXPECT_FALSE(defaults.headless);

  // Each must fail: a frame count that is not a number, a zero frame count, and a shot without a
  // frame number.
  for (auto bad : {std::vector<std::string>{"-frames", "x"}, {"-frames", "0"}, {"-shot", "a.png"}}) {
    CRunOptions o;
    EXPECT_TRUE(ReadRunOptions(ParseArguments(bad), "/x/y", o, error)) << bad[0] << " " << bad[1];
  }
}

// Files and folders named on the command line are the user's, relative to
// where the program was started, though the game's own files are relative to
// the game folder.
TEST(RunOptions, RelativeNamesComeFromTheWorkingFolder) {
  const std::string here = std::filesystem::current_path().string();
  CRunOptions options;
  std::string error;
  ASSERT_FALSE(ReadRunOptions(ParseArguments({"-game", "/srv/g", "-shot", "5:out/a.png,9:/abs/b.png", "-dumpvars",
                                              "vars.txt", "-archive", "data/game.pfs", "-savedir", "saves"}),
                              "/opt/corvane/corvane", options, error))
      << error;
  ASSERT_EQ(options.shots.size(), 2u);
  EXPECT_EQ(options.shots[0].frame, 5u);
  // Relative names are joined to the working folder with "/"; absolute ones are kept as they are.
  EXPECT_EQ(options.shots[0].file, here + "/out/a.png");
  EXPECT_EQ(options.shots[1].file, "/abs/b.png");
  EXPECT_EQ(options.dumpVarsFile, here + "/vars.txt");
  EXPECT_EQ(options.archive, here + "/data/game.pfs");
  EXPECT_EQ(options.saveFolder, here + "/saves");
}

TEST(InputScript, ParsesEveryActionAndRejectsMistakes) {
  std::vector<CInputEvent> events;
  std::string error;
  // Each line is a frame number, an action and its arguments; lines starting with "#" are skipped
  // and a trailing "\r" is accepted.
  ASSERT_FALSE(ParseInputScript("# comment\n3 click 10 20\n1 key RETURN\n2 down 17\n2 text こんにちは world\n"
                                "4 wheel -1\r\n5 rclick 1 2\n6 up f5\n7 move 3 4\n",
                                events, error))
      << error;
  // The events come out ordered by frame, not by line: the key at frame 1 comes first, then the
  // two frame-2 events in their written order, then the click at frame 3.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].action, EInputAction::Key);
  EXPECT_EQ(events[0].key, 0x0D);
  EXPECT_EQ(events[1].key, 17);
  EXPECT_EQ(events[2].text, "こんにちは world");
  EXPECT_EQ(events[3].x, 10);
  EXPECT_EQ(events[4].wheel, -1);
  // Key names are read in either case: RETURN gives 0x0D and f5 gives 0x74.
  EXPECT_EQ(events[6].key, 0x74);

  // Rejected: frame 0, a frame that is not a number, an unknown action, too few or too many
  // coordinates, an unknown key name, and a key code above 255.
  for (const char* bad : {"0 click 1 2", "x key A", "1 jump", "1 click 1", "1 key NOPE", "1 down 256",
                          "1 click 1 2 3"}) {
    EXPECT_TRUE(ParseInputScript(bad, events, error)) << bad;
    // The message names the line, and every bad script here is one line long.
    EXPECT_NE(error.find("input line 1"), std::string::npos);
  }
}

}  // namespace
}  // namespace corvane

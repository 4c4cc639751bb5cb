// The corvane-pfs tool end to end: what it creates the engine reads, what the
// independent writer creates it lists and verifies, damage gives a clear
// error, and extraction never writes outside the output folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/pack_file.h"
#include "base/pack_test_support.h"

#ifdef CORVANE_PFS_TOOL

namespace corvane {
namespace {

using testing::CTempFolder;
using testing::EPackWriterKind;
using testing::RunCapture;
using testing::ShellQuote;

// The tool path is quoted, while the arguments are appended as given, so callers quote their own
// paths and may add redirections.
std::string Tool(const std::string& arguments) { return ShellQuote(CORVANE_PFS_TOOL) + " " + arguments; }

class PackToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source.Write("system.ini", "[WINDOWS]\n");
    source.Write("image/bg/a.png", std::string(5000, 'p'));
    source.Write("script/main.iet", "*start\nhello@\n");
  }
  CTempFolder source;
  CTempFolder work;
};

TEST_F(PackToolTest, CreateListVerifyExtractInEveryVersion) {
  for (int version = 0; version <= 3; ++version) {
    SCOPED_TRACE("pf" + std::to_string(version));
    std::string archive = work / ("v" + std::to_string(version) + ".pfs");
    std::string out;
    ASSERT_EQ(RunCapture(Tool("create -q -v " + std::to_string(version) + " " + ShellQuote(archive) + " " +
                              ShellQuote(source.Path())),
                         out),
              0)
        << out;
    ASSERT_EQ(RunCapture(Tool("list " + ShellQuote(archive)), out), 0);
    // list prints backslash-separated names in byte order: "image" before "script", and "script"
    // before "system", since 'c' sorts before 'y'.
    EXPECT_EQ(out, "image\\bg\\a.png\nscript\\main.iet\nsystem.ini\n");
    ASSERT_EQ(RunCapture(Tool("verify " + ShellQuote(archive)), out), 0) << out;
    EXPECT_NE(out.find("3 members"), std::string::npos) << out;

    std::string target = work / ("out" + std::to_string(version));
    ASSERT_EQ(RunCapture(Tool("extract -q -C " + ShellQuote(target) + " " + ShellQuote(archive)), out), 0) << out;
    EXPECT_EQ(testing::ReadNativeFile(target + "/image/bg/a.png"), source.Read("image/bg/a.png"));
    EXPECT_EQ(testing::ReadNativeFile(target + "/script/main.iet"), source.Read("script/main.iet"));

    // The engine reads the tool's archive as a folder archive.
    testing::CPackGameFolder game;
    // Copied as image.pfs, the archive serves names under "image/", so its member image\bg\a.png
    // is reached as image/image/bg/a.png.
    std::filesystem::copy_file(archive, game / "image.pfs");
    CPackArchiveTable table;
    CCorvanePackFile file(table);
    ASSERT_FALSE(file.Open("image/image/bg/a.png"));
    EXPECT_EQ(file.Size(), 5000);
  }
}

TEST_F(PackToolTest, ReadsWhatTheIndependentWriterMade) {
  for (int version = 0; version <= 3; ++version) {
    SCOPED_TRACE("pf" + std::to_string(version));
    std::string archive = work / "py.pfs";
    ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kPython, archive, version,
                                           {{"b\\x.txt", "xx"}, {"a.txt", "a"}}, testing::EPackExe::kStartInTail));
    std::string out;
    ASSERT_EQ(RunCapture(Tool("list -l " + ShellQuote(archive)), out), 0);
    EXPECT_NE(out.find(" b\\x.txt\n"), std::string::npos) << out;
    ASSERT_EQ(RunCapture(Tool("verify " + ShellQuote(archive)), out), 0) << out;
  }
}

TEST_F(PackToolTest, DamagedArchiveGivesAClearError) {
  std::string archive = work / "d.pfs";
  std::string out;
  ASSERT_EQ(RunCapture(Tool("create -q -v 0 " + ShellQuote(archive) + " " + ShellQuote(source.Path())), out), 0);
  std::string bytes = testing::ReadNativeFile(archive);
  // The file is cut short, so index entry 0 describes a member running past the end; verify must
  // report that entry and exit with 1.
  bytes.resize(7 + 268 + 50);
  work.Write("d.pfs", bytes);
  EXPECT_EQ(RunCapture(Tool("verify " + ShellQuote(archive) + " 2>&1"), out), 1);
  EXPECT_NE(out.find("damaged archive: index entry 0: member lies outside the file"), std::string::npos) << out;
  work.Write("n.pfs", "no archive here");
  EXPECT_EQ(RunCapture(Tool("list " + ShellQuote(work / "n.pfs") + " 2>&1"), out), 1);
  EXPECT_NE(out.find("is not a .pfs archive"), std::string::npos) << out;
}

TEST_F(PackToolTest, KeyOptionAndEnvironmentSetting) {
  const std::string key = "00112233445566778899aabbccddeeff00112233";
  std::string archive = work / "k.pfs";
  std::string out;
  ASSERT_EQ(RunCapture(Tool("create -q -v 3 -k " + key + " " + ShellQuote(archive) + " " + ShellQuote(source.Path())),
                       out),
            0);
  // Without the key, verify fails with exit 1; the key may come from -k or from CORVANE_PFS_KEY,
  // and a malformed key in the environment is a usage error with exit 2.
  EXPECT_EQ(RunCapture(Tool("verify " + ShellQuote(archive) + " 2>&1"), out), 1);
  EXPECT_NE(out.find("wrong key"), std::string::npos) << out;
  EXPECT_EQ(RunCapture(Tool("verify -k " + key + " " + ShellQuote(archive)), out), 0) << out;
  EXPECT_EQ(RunCapture("CORVANE_PFS_KEY=" + key + " " + Tool("verify " + ShellQuote(archive)), out), 0) << out;
  EXPECT_EQ(RunCapture("CORVANE_PFS_KEY=nonsense " + Tool("verify " + ShellQuote(archive) + " 2>&1"), out), 2);
}

TEST_F(PackToolTest, ExtractRefusesNamesLeavingTheOutputFolder) {
  std::string archive = work / "evil.pfs";
  ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kPython, archive, 2,
                                         {{"..\\escaped.txt", "x"}, {"\\rooted.txt", "y"}, {"fine.txt", "z"}}));
  std::string target = work / "out";
  std::string out;
  EXPECT_EQ(RunCapture(Tool("extract -q -C " + ShellQuote(target) + " " + ShellQuote(archive) + " 2>&1"), out), 1);
  EXPECT_NE(out.find("unsafe member name"), std::string::npos) << out;
  EXPECT_FALSE(work.Exists("escaped.txt"));
  EXPECT_EQ(testing::ReadNativeFile(target + "/fine.txt"), "z");
}

TEST_F(PackToolTest, ShiftJisMemberNames) {
  CTempFolder utf8;
  // The UTF-8 name encodes to two Shift_JIS bytes whose second is a backslash, the case where
  // splitting on that byte would break the folder name.
  utf8.Write("\xe8\xa1\xa8/a.txt", "sjis");  // the folder 表, whose Shift_JIS trail byte is '\'
  std::string archive = work / "s.pfs";
  std::string out;
  ASSERT_EQ(RunCapture(Tool("create -q --names cp932 " + ShellQuote(archive) + " " + ShellQuote(utf8.Path())), out),
            0);
  ASSERT_EQ(RunCapture(Tool("list " + ShellQuote(archive)), out), 0);
  // Without --names, list prints the stored bytes; with cp932 it converts them back to UTF-8.
  EXPECT_EQ(out, "\x95\x5c\\a.txt\n");
  ASSERT_EQ(RunCapture(Tool("list --names cp932 " + ShellQuote(archive)), out), 0);
  EXPECT_EQ(out, "\xe8\xa1\xa8\\a.txt\n");
  std::string target = work / "out";
  ASSERT_EQ(RunCapture(Tool("extract -q --names cp932 -C " + ShellQuote(target) + " " + ShellQuote(archive)), out), 0);
  EXPECT_EQ(testing::ReadNativeFile(target + "/\xe8\xa1\xa8/a.txt"), "sjis");
}

TEST_F(PackToolTest, UsageErrors) {
  std::string out;
  // Missing command, version 4 and unknown commands are usage errors with exit 2; a missing input
  // is a run-time failure with exit 1.
  EXPECT_EQ(RunCapture(Tool("2>&1"), out), 2);
  EXPECT_EQ(RunCapture(Tool("create -v 4 x.pfs y 2>&1"), out), 2);
  EXPECT_EQ(RunCapture(Tool("frobnicate x.pfs 2>&1"), out), 2);
  EXPECT_EQ(RunCapture(Tool("create " + ShellQuote(work / "x.pfs") + " " + ShellQuote(work / "absent") + " 2>&1"),
                       out),
            1);
}

// -C names the folder create reads its relative inputs in, as extract writes
// below it; members are named as if the tool ran there.
TEST_F(PackToolTest, CreateReadsItsInputsInTheFolderGivenByC) {
  struct Case {
    std::string inputs;
    const char* expected;
  } cases[] = {
      {".", "image\\bg\\a.png\nscript\\main.iet\nsystem.ini\n"},
      {"script", "main.iet\n"},
      {"system.ini image", "system.ini\nbg\\a.png\n"},
      // An absolute input is where it says, whatever the folder.
      {ShellQuote(source / "script"), "main.iet\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs);
    std::string archive = work / "c.pfs";
    std::string out;
    // Run elsewhere, so that reading the working folder cannot pass.
    ASSERT_EQ(RunCapture("cd " + ShellQuote(work.Path()) + " && " +
                             Tool("create -q c.pfs -C " + ShellQuote(source.Path()) + " " + c.inputs + " 2>&1"),
                         out),
              0)
        << out;
    ASSERT_EQ(RunCapture(Tool("list " + ShellQuote(archive)), out), 0);
    EXPECT_EQ(out, c.expected);
  }
}

#if defined(CORVANE_BINARY) && defined(CORVANE_SOURCE_DIR)

// The README's archive example, word for word, makes an archive the program
// plays from a game folder that holds nothing else.
TEST(PackToolReadme, ArchiveExamplePlays) {
  const std::string example = "build/corvane-pfs create -v 2 game.pfs -C mygame .";
  // The example must appear as an indented code line, so a README edit that changes it fails here.
  ASSERT_NE(testing::ReadNativeFile(std::string(CORVANE_SOURCE_DIR) + "/README.md").find("    " + example + "\n"),
            std::string::npos)
      << "the README no longer shows: " << example;
  CTempFolder work;
  work.Write("mygame/system.ini", "[WINDOWS]\nCHARSET=UTF-8\nWIDTH=320\nHEIGHT=240\n");
  work.Write("mygame/main.iet", "[var name=t.from data=\"the archive\"]\n");
  std::string command = example;
  // Only the tool's path is swapped for the built tool; the rest of the command runs exactly as
  // written.
  command.replace(0, std::string("build/corvane-pfs").size(), ShellQuote(CORVANE_PFS_TOOL));
  std::string out;
  ASSERT_EQ(RunCapture("cd " + ShellQuote(work.Path()) + " && " + command + " 2>&1", out), 0) << out;
  ASSERT_EQ(RunCapture(Tool("list " + ShellQuote(work / "game.pfs")), out), 0);
  EXPECT_EQ(out, "main.iet\nsystem.ini\n");

  std::filesystem::create_directories(work / "play");
  std::filesystem::rename(work / "game.pfs", work / "play/game.pfs");
  // A headless run of five frames, with saves and the variable dump written under work, shows the
  // game's script was read from the archive.
  ASSERT_EQ(RunCapture("cd " + ShellQuote(work.Path()) + " && " + ShellQuote(CORVANE_BINARY) +
                           " -headless -game play -archive play/game.pfs -frames 5 -savedir save"
                           " -dumpvars vars.txt 2>&1",
                       out),
            0)
      << out;
  const std::string dump = work.Read("vars.txt");
  // A newline is prepended so the match also finds the variable on the dump's first line.
  EXPECT_NE(("\n" + dump).find("\nt.from=the archive\n"), std::string::npos) << dump;
  std::vector<std::string> played;
  for (const auto& entry : std::filesystem::directory_iterator(work / "play"))
    played.push_back(entry.path().filename().string());
  // After the run the play folder still holds only the archive, so nothing was read from or
  // written to loose files there.
  EXPECT_EQ(played, std::vector<std::string>{"game.pfs"});
}

#endif

}  // namespace
}  // namespace corvane

#endif  // CORVANE_PFS_TOOL

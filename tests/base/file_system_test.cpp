/*
 * Tests the game-path file helpers over a temporary folder from GameFolderTest. Game paths use
 * backslashes or slashes, any letter case and Shift-JIS names, and resolve to UTF-8 names on disk.
 * Atomic writes leave either the old file or the whole new one, with no temporary file left
 * behind. Failures are forced with a regular file or folder in the way, and with a file-size limit
 * in a child process.
 */
#include "base/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/game_folder_fixture.h"

namespace corvane {
namespace {

using testing::kSoftSjis;
using testing::kSoftUtf8;

class FileSystemTest : public testing::GameFolderTest {
 protected:
  // Names in a folder, to see that no temporary file was left behind.
  std::vector<std::string> Entries(const std::string& sub) {
    std::vector<std::string> names;
    // Sorted, so comparisons do not depend on directory order.
    for (const auto& e : std::filesystem::directory_iterator(folder / sub)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileSystemTest, CreateFileForWritingMakesFoldersAndUtf8Names) {
  FILE* f = nullptr;
  // Returns 0 on success and creates the missing save and Shift-JIS folders on the way.
  ASSERT_EQ(CreateFileForWriting("save\\" + kSoftSjis + "\\slot01.dat", &f), 0);
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  std::fclose(f);
  EXPECT_EQ(folder.Read("save/" + kSoftUtf8 + "/slot01.dat"), "abc");
  // Truncates an existing file; with no out pointer the stream is closed.
  ASSERT_EQ(CreateFileForWriting("SAVE/" + kSoftSjis + "/SLOT01.DAT", nullptr), 0);
  EXPECT_EQ(folder.Read("save/" + kSoftUtf8 + "/slot01.dat"), "");
  folder.Write("plain", "file");
  // Returns 1 when a path component is a regular file.
  EXPECT_EQ(CreateFileForWriting("plain\\inside.dat", &f), 1);
}

TEST_F(FileSystemTest, AtomicWriteReplacesWholeFile) {
  folder.Write("save/system.dat", "old contents that are longer");
  // WriteFileAtomically returns false on success and replaces a longer file completely.
  ASSERT_FALSE(WriteFileAtomically("save\\system.dat", "new"));
  EXPECT_EQ(folder.Read("save/system.dat"), "new");
  ASSERT_FALSE(WriteFileAtomically("fresh\\dir\\saveg.dat", std::string(100000, 'x')));
  EXPECT_EQ(folder.Read("fresh/dir/saveg.dat").size(), 100000u);
  // A single entry per folder shows that no temporary file remains.
  EXPECT_EQ(Entries("save"), std::vector<std::string>{"system.dat"});
  EXPECT_EQ(Entries("fresh/dir"), std::vector<std::string>{"saveg.dat"});
}

TEST_F(FileSystemTest, AtomicWriteFailsWhenFolderCannotExist) {
  folder.Write("blocker", "a regular file where a folder should be");
  EXPECT_TRUE(WriteFileAtomically("blocker\\save.dat", "data"));
  EXPECT_EQ(folder.Read("blocker"), "a regular file where a folder should be");
  // A folder in the way of the target itself: the rename fails, the
  // temporary file is removed.
  std::filesystem::create_directories(folder / "save/slot.dat/inner");
  // The target name is taken by a non-empty folder, so the write reports failure.
  EXPECT_TRUE(WriteFileAtomically("save\\slot.dat", "data"));
  EXPECT_EQ(Entries("save"), std::vector<std::string>{"slot.dat"});
}

TEST_F(FileSystemTest, OldFileSurvivesFailedWrite) {
  folder.Write("save/saveg.dat", "old");
  // A file-size limit makes write() fail part-way, as a full disk would. It
  // is set in a child process so that nothing else in the test run is limited.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // SIGXFSZ is ignored so that exceeding the 4096-byte limit makes write() fail instead of
    // killing the child. The child exits 0 when WriteFileAtomically returns true, that is, when it
    // reports failure.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(WriteFileAtomically("save/saveg.dat", std::string(100000, 'n')) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have reported failure";
  EXPECT_EQ(folder.Read("save/saveg.dat"), "old");
  EXPECT_EQ(Entries("save"), std::vector<std::string>{"saveg.dat"});
}

TEST_F(FileSystemTest, FileTimeGivesLocalTimeParts) {
  folder.Write("data/a.dat", "x");
  struct tm when = {};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 6;
  when.tm_mday = 14;
  when.tm_hour = 9;
  when.tm_min = 30;
  when.tm_sec = 5;
  // tm_isdst -1 lets mktime decide daylight saving, so stamp matches the local time used by
  // FileTime.
  when.tm_isdst = -1;
  time_t stamp = mktime(&when);
  struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder / "data/a.dat").c_str(), times, 0), 0);
  int parts[9];
  std::fill(std::begin(parts), std::end(parts), -1);
  EXPECT_EQ(FileTime("DATA\\A.dat", parts), stamp);
  // The parts follow struct tm order: second, minute, hour, day, zero-based month, years since
  // 1900, weekday, then two zeros.
  EXPECT_EQ(std::vector<int>(parts, parts + 9), (std::vector<int>{5, 30, 9, 14, 6, 121, when.tm_wday, 0, 0}));
  std::fill(std::begin(parts), std::end(parts), -1);
  // A missing file returns 0 and leaves parts untouched; a folder also returns 0.
  EXPECT_EQ(FileTime("data\\none.dat", parts), 0);
  EXPECT_EQ(parts[0], -1);
  EXPECT_EQ(FileTime("data", nullptr), 0);
}

TEST_F(FileSystemTest, RemoveAndSameFile) {
  folder.Write("a/One.txt", "1");
  folder.Write("a/two.txt", "2");
  ASSERT_EQ(link((folder / "a/One.txt").c_str(), (folder / "a/hard.txt").c_str()), 0);
  // Different letter case and a hard link both count as the same file.
  EXPECT_TRUE(SameExistingFile("a\\one.txt", "A/ONE.TXT"));
  EXPECT_TRUE(SameExistingFile("a\\one.txt", "a\\hard.txt"));
  EXPECT_FALSE(SameExistingFile("a\\one.txt", "a\\two.txt"));
  EXPECT_FALSE(SameExistingFile("a\\one.txt", "a\\none.txt"));
  // RemoveFile returns false on success and matches names in any case. A second call fails, and so
  // does a folder.
  EXPECT_FALSE(RemoveFile("a\\TWO.txt"));
  EXPECT_FALSE(folder.Exists("a/two.txt"));
  EXPECT_TRUE(RemoveFile("a\\two.txt"));
  EXPECT_TRUE(RemoveFile("a"));  // folders are not files
  EXPECT_TRUE(folder.Exists("a"));
}

}  // namespace
}  // namespace corvane

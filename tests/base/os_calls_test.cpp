// The host calls of base/os_calls.h on a small temporary folder.
#include "base/os_calls.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_folder.h"

namespace corvane {
namespace {

class OsCalls : public ::testing::Test {
 protected:
  // a.txt holds five bytes, and writing sub/b.txt is what gives the folder its sub entry.
  void SetUp() override {
    folder.Write("a.txt", "hello");
    folder.Write("sub/b.txt", "");
  }
  testing::CTempFolder folder;
};

TEST_F(OsCalls, StatusOfFileFolderAndMissingPath) {
  const std::string file = folder / "a.txt";
  // Fixed access and modification times with a nanosecond part, so both modified fields can be
  // checked exactly.
  struct timespec times[2] = {{1234567890, 987654321}, {1234567890, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  os::CFileStatus st;
  // StatusOfPath and StatusOfStream return false on success and true on failure, as the missing
  // path and the null stream show below.
  ASSERT_FALSE(os::StatusOfPath(file, st));
  EXPECT_TRUE(st.regularFile);
  EXPECT_FALSE(st.folder);
  EXPECT_EQ(st.size, 5);
  EXPECT_EQ(st.modifiedSeconds, 1234567890);
  EXPECT_EQ(st.modifiedNanoseconds, 987654321);

  os::CFileStatus sub;
  ASSERT_FALSE(os::StatusOfPath(folder / "sub", sub));
  EXPECT_TRUE(sub.folder);
  EXPECT_FALSE(sub.regularFile);
  EXPECT_NE(sub.inode, st.inode);

  os::CFileStatus missing;
  EXPECT_TRUE(os::StatusOfPath(folder / "none", missing));
  EXPECT_TRUE(os::StatusOfStream(nullptr, missing));

  // An open stream has the identity of the file it was opened from.
  FILE* stream = std::fopen(file.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  os::CFileStatus open;
  // The stream's device and inode match those of the path it was opened from.
  EXPECT_FALSE(os::StatusOfStream(stream, open));
  std::fclose(stream);
  EXPECT_TRUE(open.regularFile);
  EXPECT_EQ(open.size, 5);
  EXPECT_EQ(open.device, st.device);
  EXPECT_EQ(open.inode, st.inode);
}

TEST_F(OsCalls, ListFolderLeavesOutTheDots) {
  // The vector starts with a stale entry: listing replaces the contents, and a failed listing
  // leaves it empty. The order of names is not fixed, hence the sort.
  std::vector<std::string> names = {"stale"};
  ASSERT_FALSE(os::ListFolder(folder.Path(), names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));
  EXPECT_TRUE(os::ListFolder(folder / "none", names));
  EXPECT_TRUE(names.empty());
  // A regular file cannot be listed.
  EXPECT_TRUE(os::ListFolder(folder / "a.txt", names));
}

TEST(OsProcess, CurrentFolderAndExecutable) {
  EXPECT_EQ(os::CurrentFolder(), std::filesystem::current_path().string());
  const std::string executable = os::ExecutablePath();
  // The name of the test binary itself.
  EXPECT_EQ(std::filesystem::path(executable).filename(), "corvane_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(executable));
}

}  // namespace
}  // namespace corvane

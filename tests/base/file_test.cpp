/*
 * Tests file access through game paths. Files come from CFileFactory and open paths with any case,
 * either separator and Shift-JIS folder names. A failed open closes the previous file, and every
 * call on a closed file reports failure. Seek checks each origin and refuses out-of-range targets
 * without moving. Clone(true) shares the open stream so the copy outlives the original. CFileName
 * splits paths at the last separator and dot.
 */
#include "base/file.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/game_folder_fixture.h"

namespace corvane {
namespace {

using testing::kSoftSjis;
using testing::kSoftUtf8;

class FileTest : public testing::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // A 10-byte file, plus a file in a UTF-8 folder that the tests reach through its Shift-JIS
    // name.
    folder.Write("data/Ten.bin", "0123456789");
    folder.Write(kSoftUtf8 + "/a.txt", "sjis path");
  }
  CFileFactory factory;
};

TEST_F(FileTest, OpensGamePathsThroughThePathLayer) {
  auto file = factory.Create();
  ASSERT_FALSE(file->Open("DATA\\ten.bin"));
  // Name keeps the path exactly as given, not the path resolved on disk.
  EXPECT_EQ(file->Name(), "DATA\\ten.bin");
  std::string all;
  ASSERT_FALSE(file->ReadAll(all));
  EXPECT_EQ(all, "0123456789");
  ASSERT_FALSE(file->Open(kSoftSjis + "\\a.txt"));
  ASSERT_FALSE(file->ReadAll(all));
  EXPECT_EQ(all, "sjis path");
}

TEST_F(FileTest, RefusesFoldersAndMissingFiles) {
  auto file = factory.Create();
  ASSERT_FALSE(file->Open("data\\ten.bin"));
  // A failed open closes what was open before.
  EXPECT_TRUE(file->Open("data"));
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(file->Name(), "");
  EXPECT_TRUE(file->Open(kSoftSjis));
  EXPECT_TRUE(file->Open("data\\nothing.bin"));
  EXPECT_TRUE(file->Open(""));
}

TEST_F(FileTest, SeekChecksEveryOrigin) {
  auto file = factory.Create();
  ASSERT_FALSE(file->Open("data/Ten.bin"));
  EXPECT_EQ(file->Size(), 10);
  struct Case {
    int64_t start;
    int64_t offset;
    int origin;
    int result;
    int64_t position;
  };
  // Origins 0, 1 and 2 count from the start, the current position and the end. {5, -3, 2} gives 10
  // - 3 = 7. {3, -4, 1} would reach -1, so it is refused and the position stays at 3. Origin 7 and
  // the overflowing INT64_MAX are refused too.
  const std::vector<Case> cases = {
      {0, 4, 0, 0, 4},   {0, -1, 0, -1, 0}, {6, -2, 1, 0, 4},  {3, -4, 1, -1, 3},
      {5, -3, 2, 0, 7},  {5, -11, 2, -1, 5}, {5, 0, 2, 0, 10}, {2, 1, 7, -1, 2},
      {2, INT64_MAX, 1, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.offset << " " << c.origin);
    ASSERT_EQ(file->Seek(c.start, 0), 0);
    EXPECT_EQ(file->Seek(c.offset, c.origin), c.result);
    EXPECT_EQ(file->Tell(), c.position);
  }
  // Size measures without moving the position.
  ASSERT_EQ(file->Seek(3, 0), 0);
  EXPECT_EQ(file->Size(), 10);
  EXPECT_EQ(file->Tell(), 3);
  char buf[16] = {};
  // The read is short at the end: 10 - 3 = 7 bytes.
  EXPECT_EQ(file->Read(buf, sizeof buf), 7u);
  EXPECT_EQ(std::string(buf, 7), "3456789");
}

TEST_F(FileTest, ClosedFileReportsNothing) {
  auto file = factory.Create();
  char buf[4];
  EXPECT_EQ(file->Read(buf, 4), 0u);
  EXPECT_EQ(file->Seek(0, 0), -1);
  EXPECT_EQ(file->Tell(), -1);
  EXPECT_EQ(file->Size(), -1);
  EXPECT_EQ(file->Close(), -1);
  std::string all = "keep";
  // ReadAll returns true on failure, and all is not asserted afterwards.
  EXPECT_TRUE(file->ReadAll(all));
  ASSERT_FALSE(file->Open("data/Ten.bin"));
  EXPECT_EQ(file->Close(), 0);
  // A second Close finds nothing open and returns -1.
  EXPECT_EQ(file->Close(), -1);
}

TEST_F(FileTest, CloneSharesTheOpenStream) {
  auto file = factory.Create();
  ASSERT_FALSE(file->Open("data/Ten.bin"));
  // Clone(false) gives a closed copy with an empty name; Clone(true) gives an open copy with the
  // original's name.
  auto closedCopy = file->Clone(false);
  EXPECT_FALSE(closedCopy->IsOpen());
  EXPECT_EQ(closedCopy->Name(), "");
  auto copy = file->Clone(true);
  EXPECT_EQ(copy->Name(), "data/Ten.bin");
  EXPECT_EQ(file->Close(), 0);
  file.reset();
  // The copy still reads after the original was closed and destroyed.
  ASSERT_EQ(copy->Seek(8, 0), 0);
  char buf[2];
  ASSERT_EQ(copy->Read(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "89");
}

TEST(FileName, SplitsAtTheLastSeparatorAndDot) {
  struct Case {
    std::string path;
    std::string directory, withSeparator, base, extension, withoutExtension;
  };
  // A forward slash counts as a separator, and rebuilt paths use backslashes. A trailing separator
  // leaves an empty base name.
  const std::vector<Case> cases = {
      {"a\\b.c.png", "a", "a\\", "b.c", "png", "a\\b.c"},
      {"b.png", "", "", "b", "png", "b"},
      {"x\\y\\noext", "x\\y", "x\\y\\", "noext", "", "x\\y\\noext"},
      {"dir.d\\file", "dir.d", "dir.d\\", "file", "", "dir.d\\file"},
      {"a/b.ogg", "a", "a\\", "b", "ogg", "a\\b"},
      {"trail\\", "trail", "trail\\", "", "", "trail\\"},
      // ソ ends in 0x5C: no separator there, so no directory.
      {kSoftSjis + ".png", "", "", kSoftSjis, "png", kSoftSjis},
      {"bg\\" + kSoftSjis + "\\" + kSoftSjis + ".rft", "bg\\" + kSoftSjis, "bg\\" + kSoftSjis + "\\", kSoftSjis,
       "rft", "bg\\" + kSoftSjis + "\\" + kSoftSjis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CFileName name(c.path);
    EXPECT_EQ(name.Directory(), c.directory);
    EXPECT_EQ(name.DirectoryWithSeparator(), c.withSeparator);
    EXPECT_EQ(name.BaseName(), c.base);
    EXPECT_EQ(name.Extension(), c.extension);
    EXPECT_EQ(name.PathWithoutExtension(), c.withoutExtension);
  }
}

}  // namespace
}  // namespace corvane

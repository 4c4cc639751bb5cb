// An open member behaves like a file of its own: reads, seeks and positions
// stay inside its byte range, also for a loose file opened through the same
// class, and a refused seek says so.
#include <gtest/gtest.h>

#include <climits>

#include "base/pack_file.h"
#include "base/pack_test_support.h"

namespace corvane {
namespace {

using testing::CPackGameFolder;
using testing::EPackWriterKind;

// The parameter picks the file under test: false opens the archive member ten.bin and true a loose
// copy under loose/, so every test runs on both.
class PackFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The ten-byte member sits between two others, so reads and seeks that
    // leave its range would see the neighbours' bytes.
    ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kPython, game / "root.pfs", 2,
                                           {{"before", "BBBBBBBBBBBBBBBB"}, {"ten.bin", "0123456789"},
                                            {"after", "AAAAAAAAAAAAAAAA"}}));
    // The archive is written in both cases; only the loose run adds a plain file.
    if (Loose()) game.Write("loose/ten.bin", "0123456789");
    // Open returns false on success.
    ASSERT_FALSE(file.Open(Loose() ? "loose/ten.bin" : "ten.bin"));
  }
  bool Loose() const { return GetParam(); }

  // Shrinks the string to the count that Read returns, so a short read shows up as a shorter
  // string.
  std::string ReadString(size_t n) {
    std::string s(n, '\0');
    s.resize(file.Read(s.data(), n));
    return s;
  }

  CPackGameFolder game;
  CPackArchiveTable table;
  // Members are built in declaration order, so table exists before file is constructed over it.
  CCorvanePackFile file{table};
};

TEST_P(PackFileTest, ReadsStopAtTheMemberEnd) {
  EXPECT_EQ(file.Tell(), 0);
  EXPECT_EQ(file.Size(), 10);
  // A read of 100 stops after the ten member bytes, and the next read, at the end, returns
  // nothing.
  EXPECT_EQ(ReadString(100), "0123456789");
  EXPECT_EQ(ReadString(1), "");
  EXPECT_EQ(file.Seek(7, 0), 0);
  EXPECT_EQ(ReadString(100), "789");
}

// origin is 0, 1 or 2 for start, current and end, result is 0 for success and -1 for refusal, and
// tellAfter is the position the seek must leave behind.
struct SeekCase {
  const char* what;
  int64_t start;
  int64_t offset;
  int origin;
  int result;
  int64_t tellAfter;
};

// A refused seek keeps the old position. From 3, an offset of +7 reaches 10, the size, and is
// allowed, while +8 reaches 11 and is refused. From 5, adding INT64_MAX without a check would
// wrap.
TEST_P(PackFileTest, SeeksOutsideTheMemberAreRefusedForEveryOrigin) {
  const SeekCase cases[] = {
      {"back before the start from the third byte", 3, -20, 1, -1, 3},
      {"forward past the end", 3, 8, 1, -1, 3},
      {"forward to the end exactly", 3, 7, 1, 0, 10},
      {"back to the first byte", 3, -3, 1, 0, 0},
      {"absolute negative", 5, -1, 0, -1, 5},
      {"absolute past the end", 5, 11, 0, -1, 5},
      {"absolute to the end", 5, 10, 0, 0, 10},
      {"from the end, past it", 5, 1, 2, -1, 5},
      {"from the end, to the end", 5, 0, 2, 0, 10},
      {"from the end, to the start", 5, -10, 2, 0, 0},
      {"from the end, before the start", 5, -11, 2, -1, 5},
      {"huge offset does not wrap", 5, INT64_MAX, 1, -1, 5},
      {"huge negative offset does not wrap", 5, INT64_MIN, 2, -1, 5},
      {"unknown origin", 5, 0, 3, -1, 5},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a known absolute position.
    ASSERT_EQ(file.Seek(c.start, 0), 0);
    EXPECT_EQ(file.Seek(c.offset, c.origin), c.result);
    EXPECT_EQ(file.Tell(), c.tellAfter);
  }
}

TEST_P(PackFileTest, CloneWithStateReadsIndependently) {
  ASSERT_EQ(file.Seek(2, 0), 0);
  // A clone with state starts at the same position but moves on its own: reading four bytes from
  // it leaves file at 2, and closing it leaves file open.
  std::unique_ptr<CFile> copy = file.Clone(true);
  ASSERT_TRUE(copy->IsOpen());
  EXPECT_NE(dynamic_cast<CCorvanePackFile*>(copy.get()), nullptr);
  EXPECT_EQ(copy->Tell(), 2);
  EXPECT_EQ(copy->Size(), 10);
  char buffer[4] = {};
  EXPECT_EQ(copy->Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "2345");
  EXPECT_EQ(file.Tell(), 2);
  copy->Close();
  EXPECT_EQ(ReadString(3), "234");
  // Without state the clone comes back unopened.
  EXPECT_FALSE(file.Clone(false)->IsOpen());
}

TEST_P(PackFileTest, CloseForgetsTheMember) {
  EXPECT_EQ(file.Close(), 0);
  // A second Close is refused, and every query on a closed file reports -1, 0 or an empty name.
  EXPECT_EQ(file.Close(), -1);
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(file.Seek(0, 0), -1);
  char c;
  EXPECT_EQ(file.Read(&c, 1), 0u);
  EXPECT_EQ(file.ContainerName(), "");
}

INSTANTIATE_TEST_SUITE_P(MemberAndLoose, PackFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Loose" : "Member"; });

TEST(PackFileNameTest, NameUsesBackslashesAndContainerIsTheArchive) {
  CPackGameFolder game;
  CPackArchiveTable table;
  ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kEngine, game / "data.pfs", 1, {{"sub\\x.txt", "x"}}));
  CCorvanePackFile file(table);
  // The slash path resolves through the archive data.pfs to its member sub\x.txt, and Name reports
  // the path with backslashes.
  ASSERT_FALSE(file.Open("data/sub/x.txt"));
  EXPECT_EQ(file.Name(), "data\\sub\\x.txt");
  EXPECT_EQ(file.ContainerName(), "data.pfs");
  // The factory hands out unopened files over the same table, and a backslash path opens the same
  // member.
  CCorvanePackFileFactory factory(table);
  std::unique_ptr<CFile> made = factory.Create();
  EXPECT_FALSE(made->IsOpen());
  ASSERT_FALSE(made->Open("data\\sub\\x.txt"));
  EXPECT_EQ(made->Size(), 1);
}

}  // namespace
}  // namespace corvane

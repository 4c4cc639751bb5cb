// How names are found: loose files first, the root archive, archives named
// after leading folders, volumes, executables with an appended archive, and
// the cache of names found nowhere. Every case runs over archives of all four
// versions written by the engine's writer and by the independent Python one.
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "base/pack_file.h"
#include "base/pack_test_support.h"

namespace corvane {
namespace {

using testing::CPackGameFolder;
using testing::EPackExe;
using testing::EPackWriterKind;
using testing::PackMembers;

class PackLookupTest : public ::testing::TestWithParam<std::tuple<EPackWriterKind, int>> {
 protected:
  EPackWriterKind Writer() const { return std::get<0>(GetParam()); }
  int Version() const { return std::get<1>(GetParam()); }

  void Archive(const std::string& name, const PackMembers& members, EPackExe exe = EPackExe::kNone) {
    ASSERT_FALSE(testing::WritePackArchive(Writer(), game / name, Version(), members, exe)) << name;
  }

  // The whole content of a game path, or "<missing>".
  std::string Content(const std::string& path) {
    CCorvanePackFile file(table);
    if (file.Open(path)) return "<missing>";
    std::string bytes(static_cast<size_t>(file.Size()), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
  }

  CPackGameFolder game;
  CPackArchiveTable table;
};

TEST_P(PackLookupTest, RootArchiveWithLooseFilesTakingPrecedence) {
  Archive("root.pfs", {{"system.ini", "from archive"}, {"script\\main.iet", "main script"}, {"only.txt", "only"}});
  game.Write("system.ini", "loose");
  EXPECT_EQ(Content("system.ini"), "loose");
  EXPECT_EQ(Content("script/main.iet"), "main script");
  EXPECT_EQ(Content("script\\main.iet"), "main script");
  EXPECT_EQ(Content("only.txt"), "only");
  // Member names are bytes compared exactly.
  EXPECT_EQ(Content("Script\\main.iet"), "<missing>");
  EXPECT_EQ(Content("script\\main.IET"), "<missing>");
}

TEST_P(PackLookupTest, ArchivesNamedAfterLeadingFolders) {
  Archive("image.pfs", {{"bg\\a.png", "image.pfs bg a"}, {"top.png", "image.pfs top"}});
  game.Write("image/bg.pfs", "");  // replaced below by a real archive
  Archive("image/bg.pfs", {{"b.png", "bg.pfs b"}});
  EXPECT_EQ(Content("image/bg/a.png"), "image.pfs bg a");
  EXPECT_EQ(Content("image\\top.png"), "image.pfs top");
  EXPECT_EQ(Content("image/bg/b.png"), "bg.pfs b");
  // Archive files are found like loose files (letter case ignored, as on the
  // games' home platform); member names are bytes compared exactly.
  EXPECT_EQ(Content("Image/top.png"), "image.pfs top");
  EXPECT_EQ(Content("image/Top.png"), "<missing>");
  // Second lookups use the archives already read.
  EXPECT_EQ(Content("image/bg/a.png"), "image.pfs bg a");
}

TEST_P(PackLookupTest, LooseFolderDoesNotHideArchiveOfTheSameName) {
  game.Write("bgm/readme.txt", "a loose folder named like the archive");
  Archive("bgm.pfs", {{"title.ogg", "music"}});
  EXPECT_EQ(Content("bgm/title.ogg"), "music");
  EXPECT_EQ(Content("bgm/readme.txt"), "a loose folder named like the archive");
  EXPECT_EQ(table.Find("bgm"), nullptr);
}

TEST_P(PackLookupTest, VolumesWithGapsAndLaterVolumesWinning) {
  Archive("bgm.pfs", {{"a.ogg", "main a"}, {"dup.ogg", "main dup"}});
  Archive("bgm.pfs.000", {{"b.ogg", "v000 b"}, {"dup.ogg", "v000 dup"}});
  Archive("bgm.pfs.002", {{"c.ogg", "v002 c"}, {"dup.ogg", "v002 dup"}});
  Archive("bgm.pfs.1000", {{"d.ogg", "not a volume name"}});
  EXPECT_EQ(Content("bgm/a.ogg"), "main a");
  EXPECT_EQ(Content("bgm/b.ogg"), "v000 b");
  EXPECT_EQ(Content("bgm/c.ogg"), "v002 c");
  EXPECT_EQ(Content("bgm/dup.ogg"), "v002 dup");
  EXPECT_EQ(Content("bgm/d.ogg"), "<missing>");
  CCorvanePackFile file(table);
  ASSERT_FALSE(file.Open("bgm/dup.ogg"));
  EXPECT_EQ(file.ContainerName(), "bgm.pfs.002");
  std::vector<std::string> names;
  ASSERT_FALSE(file.ListMembers("bgm.pfs", names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.ogg", "b.ogg", "c.ogg", "dup.ogg"}));
}

TEST_P(PackLookupTest, ArchiveAppendedToAnExecutable) {
  for (EPackExe exe : {EPackExe::kStartInHeader, EPackExe::kStartInTail}) {
    SCOPED_TRACE(exe == EPackExe::kStartInHeader ? "start at byte 28" : "start in the last four bytes");
    CPackArchiveTable fresh;
    Archive("game.exe", {{"system.ini", "ini in exe"}, {"se\\x.ogg", "sound in exe"}}, exe);
    fresh.SetRootArchive(game / "game.exe");  // start-up gives an absolute name
    CCorvanePackFile file(fresh);
    ASSERT_FALSE(file.Open("se/x.ogg"));
    std::string bytes(32, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, "sound in exe");
  }
}

TEST_P(PackLookupTest, MissingNamesAreRememberedUntilTheCacheIsCleared) {
  EXPECT_EQ(Content("se/x.ogg"), "<missing>");
  Archive("se.pfs", {{"x.ogg", "late"}});
  EXPECT_EQ(Content("se/x.ogg"), "<missing>");
  game.Write("se/x.ogg", "loose wins even when remembered as missing");
  EXPECT_EQ(Content("se/x.ogg"), "loose wins even when remembered as missing");
  std::remove((game / "se/x.ogg").c_str());
  table.ForgetArchives();
  EXPECT_EQ(Content("se/x.ogg"), "late");
}

INSTANTIATE_TEST_SUITE_P(AllVersions, PackLookupTest,
                         ::testing::Combine(::testing::Values(EPackWriterKind::kEngine, EPackWriterKind::kPython),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                           return std::string(testing::PackWriterName(std::get<0>(info.param))) + "Pf" +
                                  std::to_string(std::get<1>(info.param));
                         });

// The script command that clears the file cache reaches the process table.
TEST(PackArchiveCacheTest, ClearPackArchiveCacheEmptiesTheProcessTable) {
  CPackGameFolder game;
  CPackArchiveTable& table = CPackArchiveTable::Instance();
  const std::string savedRoot = table.RootArchive();
  table.SetRootArchive("root.pfs");
  ClearPackArchiveCache();

  CCorvanePackFile file;  // the process table
  EXPECT_TRUE(file.Open("voice/v1.ogg"));
  ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kEngine, game / "voice.pfs", 2, {{"v1.ogg", "v"}}));
  EXPECT_TRUE(file.Open("voice/v1.ogg"));
  ClearPackArchiveCache();
  EXPECT_FALSE(file.Open("voice/v1.ogg"));
  file.Close();

  ClearPackArchiveCache();
  EXPECT_EQ(table.ArchiveCount(), 0u);
  table.SetRootArchive(savedRoot);
}

TEST(PackMountTest, FilesThatAreNotArchivesNeverEnterTheTable) {
  CPackGameFolder game;
  CPackArchiveTable table;
  game.Write("bad.pfs", "pf9 this is no archive");
  game.Write("elf", "\x7f" "ELF a runner is not an archive");
  std::filesystem::create_directories(game / "folder.pfs");
  for (const char* name : {"bad.pfs", "elf", "folder.pfs", "absent.pfs"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(table.Mount(name));
    EXPECT_TRUE(table.Mount(name)) << "a second mount must not report success";
    EXPECT_EQ(table.Find(name), nullptr);
  }
  EXPECT_EQ(table.ArchiveCount(), 0u);
  // Once forgotten, a file that has become an archive is read again.
  ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kEngine, game / "bad.pfs", 1, {{"m", "x"}}));
  EXPECT_TRUE(table.Mount("bad.pfs"));
  table.ForgetArchives();
  EXPECT_FALSE(table.Mount("bad.pfs"));
  EXPECT_NE(table.FindMember("bad.pfs", "m"), nullptr);
}

TEST(PackMountTest, DamagedArchiveKeepsTheMembersBeforeTheDamage) {
  CPackGameFolder game;
  CPackArchiveTable table;
  ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kEngine, game / "cut.pfs", 0,
                                         {{"first", "1111"}, {"second", "2222"}}));
  std::string bytes = testing::ReadNativeFile(game / "cut.pfs");
  std::fill(bytes.begin() + 7 + 268, bytes.begin() + 7 + 268 + 260, 'n');
  game.Write("cut.pfs", bytes);
  EXPECT_TRUE(table.Mount("cut.pfs"));
  EXPECT_TRUE(table.Mount("cut.pfs"));
  ASSERT_NE(table.Find("cut.pfs"), nullptr);
  EXPECT_NE(table.FindMember("cut.pfs", "first"), nullptr);
  EXPECT_EQ(table.Find("cut.pfs")->members.size(), 1u);
  // Lookups use what could be read, on the first open as on later ones.
  CCorvanePackFile file(table);
  EXPECT_FALSE(file.Open("cut/first"));
}

// A Shift_JIS trail byte 0x5C is not a separator: the archive named with the
// two-byte character is found, not an archive named after its lead byte.
TEST(PackLookupCharsetTest, TrailByteIsNotASeparator) {
  CPackGameFolder game;
  CPackArchiveTable table;
  const std::string hyou = "\x95\x5c";  // a character whose trail byte is '\'
  ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kEngine, game / (hyou + ".pfs"), 2, {{"a.txt", "right"}}));
  ASSERT_FALSE(testing::WritePackArchive(EPackWriterKind::kEngine, game / "\x95.pfs", 2, {{"\\a.txt", "wrong"}}));
  CCorvanePackFile file(table);
  ASSERT_FALSE(file.Open(hyou + "\\a.txt"));
  EXPECT_EQ(file.ContainerName(), hyou + ".pfs");
  // A name whose only 0x5C byte is a trail byte has no folder part.
  EXPECT_TRUE(file.Open(hyou + ".txt"));
  EXPECT_FALSE(table.IsMissing(hyou + ".txt"));
}

}  // namespace
}  // namespace corvane

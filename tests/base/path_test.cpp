/*
 * Tests how game paths using either slash are split, kept inside the game data folder, joined, and
 * matched against real files. In Shift_JIS text, a trail byte of 0x5C is not a separator. The
 * ResolvePath fixture builds a temporary tree with mixed case, a UTF-8 folder name and a raw
 * Shift_JIS file name. ResolveExistingPath and CFile::Open are expected to return false when they
 * succeed.
 */
#include "base/path.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "base/charset.h"
#include "base/file.h"
#include "base/game_folder_fixture.h"

namespace corvane {
namespace {

using testing::kSoftSjis;
using testing::kSoftUtf8;

// Runs of '/' and '\\' count as one separator, and empty parts at either end are dropped, so
// "\\\\a//b\\" gives only "a" and "b" and an empty path gives no parts.
TEST(SplitGamePath, StepsOverMultibyteCharacters) {
  struct Case {
    std::string path;
    int charset;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"a\\b/c.png", kCharsetShiftJis, {"a", "b", "c.png"}},
      {"\\\\a//b\\", kCharsetShiftJis, {"a", "b"}},
      // The 0x5C inside ソ is a trail byte, not a separator.
      {kSoftSjis + "\\bgm.ogg", kCharsetShiftJis, {kSoftSjis, "bgm.ogg"}},
      {"\x83\x5C", kCharsetShiftJis, {"\x83\x5C"}},
      // A lead byte as the last byte stays a one-byte part.
      {"a\\\x83", kCharsetShiftJis, {"a", "\x83"}},
      // In UTF-8 text 0x83 is no lead byte, so the 0x5C after it separates.
      {"\x83\x5C" "b", kCharsetUtf8, {"\x83", "b"}},
      {kSoftUtf8 + "/x", kCharsetUtf8, {kSoftUtf8, "x"}},
      {"", kCharsetShiftJis, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SplitGamePath(c.path, c.charset), c.parts);
  }
}

// Only a whole ".." component escapes, so "a..b.ttf" stays inside. In the last case the backslash
// is the trail byte of one character, so ".." is not a component of its own.
TEST(StaysInsideGameData, RefusesWaysOut) {
  struct {
    std::string path;
    bool inside;
  } cases[] = {
      {"font.ttf", true},          {"fonts/a.ttf", true},     {"fonts\\a.ttf", true},
      {"a..b.ttf", true},          {"", false},               {"/usr/share/a.ttf", false},
      {"\\server\\a.ttf", false}, {"C:\\a.ttf", false},     {"../a.ttf", false},
      {"fonts/../../a.ttf", false}, {"fonts\\..\\a.ttf", false},
      // "\x81\x5C" is one Shift_JIS character whose second byte is '\'.
      {"\x81\x5C..", true},
  };
  for (const auto& c : cases) EXPECT_EQ(StaysInsideGameData(c.path), c.inside) << c.path;
}

TEST(JoinPath, AddsOneSeparator) {
  EXPECT_EQ(JoinPath("/g", "a.iet"), "/g/a.iet");
  EXPECT_EQ(JoinPath("/g/", "a.iet"), "/g/a.iet");
  EXPECT_EQ(JoinPath("", "a.iet"), "a.iet");
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_FALSE(IsAbsolutePath("x/y"));
  EXPECT_FALSE(IsAbsolutePath("\\x"));
}

class ResolvePath : public testing::GameFolderTest {
 protected:
  // Lookups must match both the name converted to UTF-8 and the name as raw Shift_JIS bytes, with
  // the on-disk case kept.
  void SetUp() override {
    GameFolderTest::SetUp();
    folder.Write("data/Image.PNG", "png");
    folder.Write(kSoftUtf8 + "/bgm.ogg", "ogg");
    folder.Write("raw/" + kSoftSjis + ".txt", "raw");  // a name kept as Shift_JIS bytes
    folder.Write("Script/MAIN.iet", "iet");
  }
  std::string Resolve(const std::string& path, int charset = kCharsetShiftJis) {
    std::string out;
    // A true result means nothing matched and becomes the "(missing)" marker; false hands back the
    // resolved path.
    if (ResolveExistingPath(folder.Path(), path, out, charset)) return "(missing)";
    return out;
  }
};

TEST_F(ResolvePath, RawConvertedAndCaseInsensitiveNames) {
  const std::string base = folder.Path() + "/";
  struct Case {
    std::string path;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"data\\Image.PNG", base + "data/Image.PNG"},
      {"data/image.png", base + "data/Image.PNG"},
      {"DATA\\IMAGE.png", base + "data/Image.PNG"},
      {"script\\main.IET", base + "Script/MAIN.iet"},
      {kSoftSjis + "\\bgm.ogg", base + kSoftUtf8 + "/bgm.ogg"},
      {kSoftSjis + "\\BGM.OGG", base + kSoftUtf8 + "/bgm.ogg"},
      {"raw\\" + kSoftSjis + ".txt", base + "raw/" + kSoftSjis + ".txt"},
      {"raw\\" + kSoftSjis + ".TXT", base + "raw/" + kSoftSjis + ".txt"},
      {"data", base + "data"},
      {"data\\missing.png", "(missing)"},
      {"nowhere\\Image.PNG", "(missing)"},
      // The trail byte 0x5C must not split ソ into "\x83" and a folder.
      {"\x83\\bgm.ogg", "(missing)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Resolve(c.path), c.expected);
  }
}

TEST_F(ResolvePath, UnicodeGamesUseNamesAsTheyAre) {
  // With a UTF-8 charset the name is not converted, but case still folds: "BGM.ogg" finds
  // "bgm.ogg".
  EXPECT_EQ(Resolve(kSoftUtf8 + "/BGM.ogg", kCharsetUtf8), folder.Path() + "/" + kSoftUtf8 + "/bgm.ogg");
}

TEST_F(ResolvePath, AbsolutePathsAreUsedAsTheyAre) {
  std::string absolute = folder / "data/Image.PNG";
  EXPECT_EQ(Resolve(absolute), absolute);
  // Absolute paths skip the case-insensitive search, so the lowercase spelling of an existing file
  // is missing.
  EXPECT_EQ(Resolve(folder / "data/image.png"), "(missing)");
}

TEST_F(ResolvePath, RelativeToGameDataFolderNotCurrentFolder) {
  std::string out;
  ASSERT_FALSE(ResolveExistingPath(GameDataFolder(), "data\\image.png", out));
  EXPECT_EQ(out, folder / "data/Image.PNG");
}

TEST(GameDataFolder, IsTheFolderLastSetOrTheCurrentFolder) {
  testing::CTempFolder game;
  game.Write("Boot.txt", "x");
  SetGameDataFolder(game.Path());
  EXPECT_EQ(GameDataFolder(), game.Path());
  // The file layer resolves relative game paths there.
  CFile file;
  // Open is expected to succeed for "boot.txt" although the file was written as "Boot.txt".
  EXPECT_FALSE(file.Open("boot.txt"));
  SetGameDataFolder("");
  ClearPathCache();
  EXPECT_EQ(GameDataFolder(), std::filesystem::current_path().string());
}

TEST_F(ResolvePath, FileCreatedAfterListingIsFound) {
  // Age the folder so that its listing counts as settled, then list it.
  const std::string data = folder / "data";
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, data.c_str(), old, 0), 0);
  EXPECT_EQ(Resolve("data\\late.txt"), "(missing)");
  // Adding an entry changes the folder's modification time, so the second lookup must not rely on
  // the earlier listing.
  folder.Write("data/LATE.txt", "x");
  EXPECT_EQ(Resolve("data\\late.txt"), folder / "data/LATE.txt");
}

TEST_F(ResolvePath, WritingPathsConvertNewComponents) {
  const std::string base = folder.Path() + "/";
  // Existing folders keep their on-disk spelling; new names become UTF-8.
  EXPECT_EQ(NativePathForWriting(folder.Path(), "DATA\\" + kSoftSjis + ".dat"), base + "data/" + kSoftUtf8 + ".dat");
  EXPECT_EQ(NativePathForWriting(folder.Path(), kSoftSjis + "\\new\\a.txt"), base + kSoftUtf8 + "/new/a.txt");
  // An absolute target comes back unchanged, backslash included.
  EXPECT_EQ(NativePathForWriting(folder.Path(), "/tmp/x\\y"), "/tmp/x\\y");
}

}  // namespace
}  // namespace corvane

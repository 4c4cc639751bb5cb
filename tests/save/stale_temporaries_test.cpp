// Temporaries a killed save left behind go when the save folder is first
// used; files that only look alike, and those of running processes, stay.
#include "save/stale_temporaries.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/os_calls.h"
#include "base/path.h"
#include "save/save_files.h"
#include "support/temp_folder.h"

namespace corvane::testing {
namespace {

TEST(StaleTemporaries, NamesAreParsedStrictly) {
  struct Case {
    const char* name;
    bool ours;
    int64_t pid;
  } cases[] = {
      {"s1.dat.tmp123_0", true, 123},   {"autosave.dat.tmp4194304_17", true, 4194304},
      {"s1.dat.tmp_0", false, 0},       {"s1.dat.tmp12_", false, 0},
      {"s1.dat.tmp12", false, 0},       {"s1.dat.tmp1x_2", false, 0},
      {".tmp12_3", false, 0},           {"s1.dat", false, 0},
      {"a.tmp1_2.dat", false, 0},       {"a.tmp99999999999999999999_1", false, 0},
  };
  for (const Case& c : cases) {
    int64_t pid = 0;
    EXPECT_EQ(ParseTemporaryName(c.name, pid), c.ours) << c.name;
    if (c.ours) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

TEST(StaleTemporaries, TheFirstUseOfTheSaveFolderRemovesThemOnce) {
  CTempFolder save;
  const std::string own = "s1.dat.tmp" + std::to_string(os::CurrentProcessId()) + "_0";
  // Process 1 always runs; a pid past the kernel's limit never does.
  for (const std::string& name : {own, std::string("s2.dat.tmp1_4"), std::string("s3.dat.tmp4194305_2"),
                                  std::string("notes.tmp"), std::string("s1.dat")})
    save.Write(name, "x");
  CSaveFiles files;
  files.SetFolder(save.Path());
  std::string bytes;
  char kind = 0;
  int32_t version = 0;
  files.ReadSaveFile("missing.dat", bytes, kind, version);
  EXPECT_FALSE(std::filesystem::exists(save / own));
  EXPECT_FALSE(std::filesystem::exists(save / "s3.dat.tmp4194305_2"));
  EXPECT_TRUE(std::filesystem::exists(save / "s2.dat.tmp1_4"));
  EXPECT_TRUE(std::filesystem::exists(save / "notes.tmp"));
  EXPECT_TRUE(std::filesystem::exists(save / "s1.dat"));
  // Only once: a temporary appearing later is some write in progress.
  save.Write("s4.dat.tmp4194305_3", "x");
  files.ReadSaveFile("missing.dat", bytes, kind, version);
  EXPECT_TRUE(std::filesystem::exists(save / "s4.dat.tmp4194305_3"));
}

}  // namespace
}  // namespace corvane::testing

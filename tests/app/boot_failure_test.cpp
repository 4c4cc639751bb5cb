// The line that says why the boot script did not load.
#include "app/boot_failure.h"

#include <gtest/gtest.h>

#include "base/pack_archive_table.h"
#include "base/pack_file.h"
#include "base/pack_test_support.h"

namespace corvane {
namespace {

// Every case builds a fresh work folder, maybe with root.pfs, and compares the whole message from
// DescribeBootFailure with the expected text.
TEST(BootFailure, NamesWhatIsMissingAndWhereItWasLookedFor) {
  struct Case {
    const char* name;
    bool folderExists;
    const char* archiveMember;  // written into root.pfs; null: no archive file
    bool archiveIsGarbage;      // root.pfs holds no archive
    // Whether the archive path counts as one the user named; a default archive that cannot be read
    // is left out of the message, a named one is reported.
    bool archiveNamed;
    const char* expected;       // {folder} and {archive} stand for the paths
  } cases[] = {
      {"no folder", false, nullptr, false, false, "the game folder {folder} does not exist"},
      {"empty folder", true, nullptr, false, false, "no boot script start.iet in the folder {folder}"},
      {"archive without it", true, "other.iet", false, false,
       "no boot script start.iet in the folder {folder} or the archive {archive}"},
      {"named archive that is not one", true, nullptr, true, true,
       "no boot script start.iet in the folder {folder}; the archive {archive} cannot be read"},
      {"named archive that is absent", true, nullptr, false, true,
       "no boot script start.iet in the folder {folder}; the archive {archive} cannot be read"},
      {"default archive that is not one", true, nullptr, true, false,
       "no boot script start.iet in the folder {folder}"},
      {"script there after all", true, "start.iet", false, false, "cannot read the boot script start.iet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::CPackGameFolder work;
    // The absent folder is a path inside the work folder that is never created.
    const std::string folder = c.folderExists ? work.Path() : work / "absent";
    const std::string archive = work / "root.pfs";
    if (c.archiveMember) {
      ASSERT_FALSE(
          testing::WritePackArchive(testing::EPackWriterKind::kEngine, archive, 2, {{c.archiveMember, "*s\n"}}));
    }
    // Written after any real archive, so the file holds text that is not an archive.
    if (c.archiveIsGarbage) work.Write("root.pfs", "not an archive");
    CPackArchiveTable archives;
    // The root archive is set to root.pfs in every case, whether or not that file exists.
    archives.SetRootArchive(archive);
    CCorvanePackFileFactory files(archives);

    std::string expected = c.expected;
    // Replaces only the first occurrence of each placeholder, which is enough for these messages.
    for (auto [key, value] : {std::pair<std::string, std::string>{"{folder}", folder}, {"{archive}", archive}})
      if (size_t at = expected.find(key); at != std::string::npos) expected.replace(at, key.size(), value);
    EXPECT_EQ(DescribeBootFailure(folder, "start.iet", files, archives, c.archiveNamed), expected);
  }
}

}  // namespace
}  // namespace corvane

/*
 * Builds a one-line reason why the boot script failed to load. It checks, in order, the game
 * folder, the script under its name and with ".iet", and the root archive, and returns at the
 * first check that explains the failure. Otherwise the text says where the script was looked for.
 */
#include "app/boot_failure.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "base/file.h"
#include "base/pack_archive_table.h"

namespace corvane {

std::string DescribeBootFailure(const std::string& gameFolder, const std::string& boot, CFileFactory& files,
                                CPackArchiveTable& archives, bool archiveNamed) {
  std::error_code ec;
  if (!std::filesystem::is_directory(gameFolder, ec)) return "the game folder " + gameFolder + " does not exist";

  // The script loader adds ".iet" when the name alone is not found.
  std::unique_ptr<CFile> file = files.Create();
  // A false result from Open means the file opened. When either name opens, the script is present,
  // and the message blames reading it.
  if (!file->Open(boot) || !file->Open(boot + ".iet")) return "cannot read the boot script " + boot;

  std::string text = "no boot script " + boot + " in the folder " + gameFolder;
  const std::string archive = archives.RootArchive();
  // The root archive is mounted while the guard is held. Its lookup then picks the suffix: found
  // adds the archive as a searched place, and not found adds a complaint only when it was named on
  // the command line.
  auto guard = archives.Guard();
  archives.Mount(archive);
  if (archives.Find(archive) != nullptr)
    text += " or the archive " + archive;
  else if (archiveNamed)
    text += "; the archive " + archive + " cannot be read";
  return text;
}

}  // namespace corvane

// var's file tests: existence, last-write time and CRC-32.
#include <memory>
#include <vector>

#include "base/crc32.h"
#include "base/date_format.h"
#include "base/file.h"
#include "base/pack_file.h"
#include "base/os_calls.h"
#include "base/path.h"
#include "engine/corvane.h"
#include "tags/engine/var_functions.h"

namespace corvane {
namespace {

constexpr size_t kCrcBlock = 1048576;

// The save folder ("" means the game-data folder).
std::string SaveFolder(CCorvane& engine) {
  const std::string& folder = engine.SaveFiles().Folder();
  return folder.empty() ? GameDataFolder() : folder;
}

// A script may ask about its own files and its saves, not about the rest of
// the machine: absolute paths, drive letters and ".." are refused.
bool InsideFolder(CCorvane& engine, const std::string& file) {
  return !file.empty() && StaysInsideGameData(file, engine.Charset());
}

// With the save folder in place of the game-data folder: a file on disk
// there, or else a member of the game's archives (they answer whatever the
// folder). A loose file of the game-data folder is not in the save folder.
bool ExistsForSave(CCorvane& engine, const std::string& file) {
  std::string native;
  // The native path is opened as a plain file: the archive-aware one takes
  // every name for a game path inside the game-data folder.
  if (!ResolveExistingPath(SaveFolder(engine), file, native, engine.Charset()) && !CFile().Open(native)) return true;
  std::unique_ptr<CFile> packed = engine.Files().Create();
  if (packed->Open(file)) return false;
  const auto* member = dynamic_cast<const CPackFile*>(packed.get());
  return member && !member->ContainerName().empty();
}

void FileExist(CCorvane& engine, const CScriptBlock& b) {
  const std::string& file = b.Get("file");
  bool found = false;
  // The name is resolved inside the save folder rather than that folder
  // made current: the engine never changes the process's folder, and every
  // other relative path keeps meaning the game-data folder.
  if (InsideFolder(engine, file)) found = b.Flag("save") ? ExistsForSave(engine, file) : !engine.Files().Create()->Open(file);
  engine.Variables().SetInt(b.Get("name"), found ? 1 : 0);
}

void FileUpdateTime(CCorvane& engine, const CScriptBlock& b) {
  const std::string& file = b.Get("file");
  std::string text = "noexist";
  std::string native;
  os::CFileStatus status;
  CCalendarTime time;
  if (InsideFolder(engine, file) && !ResolveExistingPath(SaveFolder(engine), file, native, engine.Charset()) &&
      !os::StatusOfPath(native, status) && status.regularFile &&
      !os::LocalCalendarTime(status.modifiedSeconds, time))
    text = FormatDate(b.Get("format"), time, engine.Charset());
  // Straight into the store: a time read back is no change to save.
  engine.Variables().CVariables::SetString(b.Get("name"), text);
}

void FileCrc(CCorvane& engine, const CScriptBlock& b) {
  const std::string& file = b.Get("file");
  std::string text;
  // From disk only: a plain file object, not the archive-aware factory.
  CFile in;
  if (InsideFolder(engine, file) && !in.Open(file)) {
    CCrc32 crc;
    std::vector<char> buffer(kCrcBlock);
    for (size_t n; (n = in.Read(buffer.data(), buffer.size())) > 0;) crc.Update(buffer.data(), n);
    text = FormatCrc32(crc.Value(), b.Flag("zerox"), b.Flag("caps"));
  }
  engine.Variables().SetString(b.Get("name"), text);
}

}  // namespace

void AddVarFileFunctions(VarFunctionTable& table) {
  table["file_exist"] = FileExist;
  table["file_update_time"] = FileUpdateTime;
  table["file_crc"] = FileCrc;
}

}  // namespace corvane

/*
 * Reads and writes the save folder's files, each an 8-byte header ("BOW", a kind byte, the version
 * as four little-endian bytes) followed by a serializer image. Each file read or write first
 * sweeps the folder of stale temporaries once, and every name is checked to stay inside the folder
 * before it becomes a path. The global and system images are filled and read back under matching
 * serializer keys. The reading and writing calls return true on failure.
 */
#include "save/save_files.h"

#include <cstring>

#include "base/file.h"
#include "base/file_system.h"
#include "base/path.h"
#include "base/serializer.h"
#include "save/stale_temporaries.h"
#include "vars/corvane_variables.h"

namespace corvane {

bool ParseSaveHeader(const std::string& bytes, char& kind, int32_t& version) {
  // Anything shorter than the header fails. Kind and version are stored before the version check,
  // so a caller sees them even when the version is rejected.
  if (bytes.size() < 8) return true;
  if (std::memcmp(bytes.data(), "BOW", 3) != 0) return true;
  kind = bytes[3];
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
  version = static_cast<int32_t>(v);
  // Integer division accepts exactly 1000 to 1099: 1099 / 100 is 10, while 1100 / 100 is 11.
  return version / 100 != 10;
}

std::string CSaveFiles::FolderPath() const { return folder.empty() ? GameDataFolder() : folder; }

namespace {

// Save names come from scripts and from handlers a save restored: they name
// files in the save folder and nowhere else.
bool StaysInSaveFolder(const std::string& name) {
  // Also rejects a name with an embedded NUL, which std::string can hold but a native path cannot
  // carry.
  return StaysInsideGameData(name) && name.find('\0') == std::string::npos;
}

}  // namespace

bool CSaveFiles::PathOf(const std::string& name, std::string& path) const {
  if (!StaysInSaveFolder(name)) return false;
  path = NativePathForWriting(FolderPath(), name);
  return true;
}

void CSaveFiles::SweepFolder() {
  const std::string path = FolderPath();
  // The swept flag is needed because the first folder may equal the initially empty sweptFolder. A
  // changed folder is swept anew.
  if (swept && path == sweptFolder) return;
  swept = true;
  sweptFolder = path;
  RemoveStaleTemporaries(path);
}

bool CSaveFiles::WriteSaveFile(const std::string& name, char kind, CSerializer& filled) {
  // Sweeping before the first write matters, because the sweep also removes temporaries that carry
  // this process's id.
  SweepFolder();
  std::string path;
  if (!PathOf(name, path)) {
    if (onWriteFailure) onWriteFailure(name);
    return true;
  }
  const CBinaryStream::CMemoryInfo* image = filled.Image();
  std::string bytes = "BOW";
  bytes.push_back(kind);
  uint32_t v = static_cast<uint32_t>(kSaveVersion);
  // The version bytes go least significant first, the order in which ParseSaveHeader reassembles
  // them.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  if (image && image->data) bytes.append(reinterpret_cast<const char*>(image->data), image->size);
  // A true result from the atomic write counts as failure and is reported like a rejected name.
  if (WriteFileAtomically(path, bytes)) {
    if (onWriteFailure) onWriteFailure(name);
    return true;
  }
  return false;
}

void CSaveFiles::FillGlobalFile(CSerializer& serializer, CCorvaneVariables& variables, const ReadMarks& marks) {
  // Key 1 holds the read marks and key 2 the "g." variables. LoadSystemFile reads the same keys,
  // so the two must change together.
  serializer.Write(1, marks);
  variables.SaveByPrefix(serializer, "g.", 2);
}

void CSaveFiles::FillSystemFile(CSerializer& serializer, CCorvaneVariables& variables) {
  variables.SaveByPrefix(serializer, "s.", 1);
}

bool CSaveFiles::ReadSaveFile(const std::string& name, std::string& bytes, char& kind, int32_t& version) {
  SweepFolder();
  CFile file;
  std::string path;
  // A name that would leave the folder, or a path that cannot be resolved, fails before anything
  // is opened.
  if (!StaysInSaveFolder(name) || ResolveExistingPath(FolderPath(), name, path)) return true;
  if (file.Open(path)) return true;
  bool failed = file.ReadAll(bytes);
  file.Close();
  if (failed) return true;
  return ParseSaveHeader(bytes, kind, version);
}

bool CSaveFiles::LoadSystemFile(const std::string& name, char expectedKind, CCorvaneVariables& variables,
                                ReadMarks& marks) {
  std::string bytes;
  char kind = 0;
  int32_t version = 0;
  if (ReadSaveFile(name, bytes, kind, version)) return true;
  if (kind != expectedKind) return true;
  // The version is recorded before the body is parsed, so it is kept even when the image then
  // fails to load.
  loadedVersion = version;
  CSerializer serializer;
  // The body starts after the 8 header bytes, which ParseSaveHeader has already proved present.
  if (serializer.Load(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8)) return true;
  if (kind == kSaveKindGlobal) {
    serializer.Read(1, marks);
    variables.LoadMerge(serializer, 2);
  } else {
    variables.LoadMerge(serializer, 1);
  }
  return false;
}

}  // namespace corvane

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
  if (bytes.size() < 8) return true;
  if (std::memcmp(bytes.data(), "BOW", 3) != 0) return true;
  kind = bytes[3];
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
  version = static_cast<int32_t>(v);
  return version / 100 != 10;
}

std::string CSaveFiles::FolderPath() const { return folder.empty() ? GameDataFolder() : folder; }

std::string CSaveFiles::PathOf(const std::string& name) const {
  if (IsAbsolutePath(name)) return name;
  return NativePathForWriting(FolderPath(), name);
}

void CSaveFiles::SweepFolder() {
  const std::string path = FolderPath();
  if (swept && path == sweptFolder) return;
  swept = true;
  sweptFolder = path;
  RemoveStaleTemporaries(path);
}

bool CSaveFiles::WriteSaveFile(const std::string& name, char kind, const std::function<void(CSerializer&)>& fill) {
  SweepFolder();
  // The hook may still change what is saved.
  if (beforeWrite) beforeWrite(name);
  CSerializer serializer;
  fill(serializer);
  const CBinaryStream::CMemoryInfo* image = serializer.Image();
  std::string bytes = "BOW";
  bytes.push_back(kind);
  uint32_t v = static_cast<uint32_t>(kSaveVersion);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  if (image && image->data) bytes.append(reinterpret_cast<const char*>(image->data), image->size);
  if (WriteFileAtomically(PathOf(name), bytes)) {
    if (onWriteFailure) onWriteFailure(name);
    return true;
  }
  return false;
}

void CSaveFiles::SaveSystemData(CCorvaneVariables& variables, const ReadMarks& marks, bool force) {
  if (variables.TakeGlobalDirty() || force) {
    WriteSaveFile("saveg.dat", kSaveKindGlobal, [&](CSerializer& global) {
      global.Write(1, marks);
      variables.SaveByPrefix(global, "g.", 2);
    });
  }
  if (variables.TakeSystemDirty()) {
    WriteSaveFile("system.dat", kSaveKindSystem,
                  [&](CSerializer& system) { variables.SaveByPrefix(system, "s.", 1); });
  }
}

bool CSaveFiles::ReadSaveFile(const std::string& name, std::string& bytes, char& kind, int32_t& version) {
  SweepFolder();
  CFile file;
  std::string path = IsAbsolutePath(name) ? name : "";
  if (path.empty() && ResolveExistingPath(FolderPath(), name, path)) return true;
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
  loadedVersion = version;
  CSerializer serializer;
  if (serializer.Load(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8)) return true;
  if (kind == kSaveKindGlobal) {
    serializer.Read(1, marks);
    variables.LoadMerge(serializer, 2);
  } else {
    variables.LoadMerge(serializer, 1);
  }
  if (afterLoad) afterLoad(name);
  return false;
}

}  // namespace corvane

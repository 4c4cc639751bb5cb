/*
 * Maps game paths to native paths through the path layer and works on files there: modification
 * times, creating files for writing, atomic replacement, whole-file reads, removal and identity
 * checks. Writing uses NativePathForWriting and creates parent folders first; reading a time,
 * removing and comparing need ResolveExistingPath to find an existing file. Failure is reported as
 * true or 1, except FileTime, which gives 0, and SameExistingFile, which gives false.
 */
#include "base/file_system.h"

#include <cstdio>

#include "base/os_calls.h"
#include "base/path.h"

namespace corvane {
namespace {

// Creates every folder on the way to the file at native (failures ignored:
// opening the file reports what matters).
void CreateParentFolders(const std::string& native) {
  // Starting at 1 keeps a leading '/' from asking for an empty folder; "/g/save/a.dat" makes "/g"
  // and then "/g/save".
  for (size_t i = 1; i < native.size(); ++i) {
    if (native[i] != '/') continue;
    os::MakeFolder(native.substr(0, i));
  }
}

std::string NativeForWriting(const std::string& path) {
  return NativePathForWriting(GameDataFolder(), path);
}

}  // namespace

time_t FileTime(const std::string& path, int* parts) {
  std::string native;
  if (ResolveExistingPath(GameDataFolder(), path, native)) return 0;
  os::CFileStatus st;
  if (os::StatusOfPath(native, st) || !st.regularFile) return 0;
  struct tm local = {};
  time_t modified = static_cast<time_t>(st.modifiedSeconds);
  if (!localtime_r(&modified, &local)) return 0;
  if (parts) {
    parts[0] = local.tm_sec;
    parts[1] = local.tm_min;
    parts[2] = local.tm_hour;
    parts[3] = local.tm_mday;
    parts[4] = local.tm_mon;
    parts[5] = local.tm_year;
    parts[6] = local.tm_wday;
    parts[7] = 0;
    parts[8] = 0;
  }
  // mktime turns the local broken-down time back into a time_t.
  return mktime(&local);
}

int CreateFileForWriting(const std::string& path, FILE** out) {
  std::string native = NativeForWriting(path);
  // An embedded NUL would cut the name at c_str() and open a different file, so such a path fails.
  if (native.empty() || native.find('\0') != std::string::npos) return 1;
  CreateParentFolders(native);
  FILE* f = std::fopen(native.c_str(), "wb");
  if (!f) return 1;
  if (out)
    *out = f;
  else
    std::fclose(f);
  return 0;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string native = NativeForWriting(path);
  if (native.empty() || native.find('\0') != std::string::npos) return true;
  CreateParentFolders(native);
  return os::ReplaceFileDurably(native, bytes);
}

bool ReadNativeFile(const std::string& native, std::string& bytes) {
  bytes.clear();
  FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return true;
  char chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed;
}

bool RemoveFile(const std::string& path) {
  std::string native;
  if (ResolveExistingPath(GameDataFolder(), path, native)) return true;
  return os::RemoveNativeFile(native);
}

bool SameExistingFile(const std::string& a, const std::string& b) {
  std::string nativeA;
  std::string nativeB;
  std::string base = GameDataFolder();
  if (ResolveExistingPath(base, a, nativeA) || ResolveExistingPath(base, b, nativeB)) return false;
  os::CFileStatus stA;
  os::CFileStatus stB;
  if (os::StatusOfPath(nativeA, stA) || os::StatusOfPath(nativeB, stB)) return false;
  // Same device and inode means one file, even when it is reached by two different names.
  return stA.device == stB.device && stA.inode == stB.inode;
}

}  // namespace corvane

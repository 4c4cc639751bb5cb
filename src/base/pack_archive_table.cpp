/*
 * Keeps a process-wide table of pack archives, each read once. Mount reads an archive's index into
 * member headers (archive, offset, size) and, for a main archive, mounts its numbered volumes and
 * merges their members over its own. Non-archives are remembered as rejected; files that fail to
 * open are not, so a later Mount retries them.
 */
#include "base/pack_archive_table.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/charset.h"
#include "base/os_calls.h"
#include "base/regular_file.h"
#include "base/path.h"

namespace corvane {

namespace {

// The numbers k for which a volume archiveName.k (three digits) exists, in
// ascending order. One listing of the archive's folder gives the same answer
// as opening all 1000 names, matched the way the path layer matches names
// (raw bytes or their UTF-8 form, ASCII case ignored), at a fraction of the
// cost in a folder of many files.
std::vector<int> ExistingVolumeNumbers(const std::string& archiveName, int charset) {
  size_t cut = std::string::npos;
  const char* begin = archiveName.data();
  const char* end = begin + archiveName.size();
  // Stepping by whole characters keeps a Shift_JIS trail byte equal to a slash or backslash from
  // being taken for a separator.
  for (const char* p = begin; p < end;) {
    if (*p == '\\' || *p == '/') cut = static_cast<size_t>(p - begin);
    p += CharLength(p, end, charset);
  }
  const std::string base = cut == std::string::npos ? archiveName : archiveName.substr(cut + 1);
  std::string folder;
  if (cut == std::string::npos) {
    folder = GameDataFolder();
  } else {
    // A separator at the start means the root folder.
    std::string gameFolder = cut == 0 ? std::string("/") : archiveName.substr(0, cut);
    if (ResolveExistingPath(GameDataFolder(), gameFolder, folder, charset)) return {};
  }
  std::vector<std::string> names;
  // An empty folder means the current one; an unreadable folder means no volumes.
  if (os::ListFolder(folder.empty() ? "." : folder, names)) return {};
  const std::string rawKey = AsciiLower(base, charset) + ".";
  const std::string utf8Key = AsciiLower(GameTextToUtf8(base, charset), kCharsetUtf8) + ".";
  std::vector<int> numbers;
  for (const std::string& name : names) {
    for (const std::string* key : {&rawKey, &utf8Key}) {
      // e.g. for "data.pak" the key is "data.pak." and "DATA.PAK.002" has 9 + 3 bytes, giving
      // volume 2.
      if (name.size() != key->size() + 3) continue;
      const char* digits = name.data() + key->size();
      if (!std::all_of(digits, digits + 3, [](char c) { return c >= '0' && c <= '9'; })) continue;
      if (AsciiLower(name.substr(0, key->size()), kCharsetUtf8) != *key &&
          AsciiLower(name.substr(0, key->size()), charset) != *key)
        continue;
      numbers.push_back((digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0'));
      break;
    }
  }
  // Two names can give the same number, such as case variants, so duplicates are removed.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

CPackArchiveTable& CPackArchiveTable::Instance() {
  // Built on first use; C++ makes that initialisation happen once even with concurrent callers.
  static CPackArchiveTable table;
  return table;
}

CPackArchiveTable::CPackArchiveTable() : key(PackKeyFromEnvironment()) {}

bool CPackArchiveTable::Mount(const std::string& archiveName, bool isVolume) {
  // An archive already mounted answers with its damaged flag without reading again.
  if (auto it = archives.find(archiveName); it != archives.end()) return it->second.damaged;
  if (rejected.count(archiveName) != 0) return true;

  CRegularFile file;
  if (file.Open(archiveName)) return true;  // absent now; may appear later
  CFilePackSource source(file);
  CPackIndex index;
  EPackIndexResult result = ReadPackIndex(source, key, index);
  file.Close();
  if (result == EPackIndexResult::kNotArchive) {
    rejected.insert(archiveName);
    return true;
  }

  CArchive& archive = archives[archiveName];
  // A damaged index still mounts whatever entries were read; only kNotArchive refuses the file.
  archive.damaged = result == EPackIndexResult::kDamaged;
  archive.members.reserve(index.entries.size());
  // insert_or_assign lets a later entry with a repeated name replace an earlier one.
  for (CPackIndexEntry& e : index.entries)
    archive.members.insert_or_assign(std::move(e.name), CPackHeader(archiveName, e.offset, e.size));

  if (!isVolume) {
    // Volumes may have gaps; later ones win.
    char suffix[8];
    for (int k : ExistingVolumeNumbers(archiveName, charset)) {
      std::snprintf(suffix, sizeof suffix, ".%03d", k);
      std::string volumeName = archiveName + suffix;
      // A volume's own result is ignored; one that is absent or not an archive gives no Find
      // result and is skipped.
      Mount(volumeName, true);
      const CArchive* volume = Find(volumeName);
      if (volume == nullptr) continue;
      for (const auto& [member, header] : volume->members) archive.members.insert_or_assign(member, header);
    }
  }
  // Only the main archive's damage is reported, not that of its volumes.
  return archive.damaged;
}

const CPackArchiveTable::CArchive* CPackArchiveTable::Find(const std::string& archiveName) const {
  auto it = archives.find(archiveName);
  return it == archives.end() ? nullptr : &it->second;
}

const CPackHeader* CPackArchiveTable::FindMember(const std::string& archiveName,
                                                 const std::string& member) const {
  const CArchive* archive = Find(archiveName);
  if (archive == nullptr) return nullptr;
  auto it = archive->members.find(member);
  return it == archive->members.end() ? nullptr : &it->second;
}

void CPackArchiveTable::ForgetArchives() {
  std::lock_guard<std::mutex> lock(mutex);
  archives.clear();
  rejected.clear();
  missing.clear();
}

void ClearPackArchiveCache() { CPackArchiveTable::Instance().ForgetArchives(); }

}  // namespace corvane

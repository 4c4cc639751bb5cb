#include "base/pack_archive_table.h"

#include <cstdio>

#include "base/pack_disk_file.h"

namespace corvane {

CPackArchiveTable& CPackArchiveTable::Instance() {
  static CPackArchiveTable table;
  return table;
}

CPackArchiveTable::CPackArchiveTable() : key(PackKeyFromEnvironment()) {}

bool CPackArchiveTable::Mount(const std::string& archiveName, bool isVolume) {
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
  archive.damaged = result == EPackIndexResult::kDamaged;
  archive.members.reserve(index.entries.size());
  for (CPackIndexEntry& e : index.entries)
    archive.members.insert_or_assign(std::move(e.name), CPackHeader(archiveName, e.offset, e.size));

  if (!isVolume) {
    // Every number is probed: volumes may have gaps, and later ones win.
    char suffix[8];
    for (int k = 0; k < 1000; ++k) {
      std::snprintf(suffix, sizeof suffix, ".%03d", k);
      std::string volumeName = archiveName + suffix;
      Mount(volumeName, true);
      const CArchive* volume = Find(volumeName);
      if (volume == nullptr) continue;
      for (const auto& [member, header] : volume->members) archive.members.insert_or_assign(member, header);
    }
  }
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
  archives.clear();
  rejected.clear();
  missing.clear();
}

void ClearPackArchiveCache() { CPackArchiveTable::Instance().ForgetArchives(); }

}  // namespace corvane

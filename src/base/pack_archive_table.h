#pragma once
// The process-wide name space of mounted .pfs archives: which archives have
// been read, their members, the names that were found nowhere, and the
// settings every archive lookup shares (root archive, pf3 key, charset).
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/pack_header.h"
#include "base/pack_index.h"
#include "base/pack_key.h"

namespace corvane {

class CPackArchiveTable {
 public:
  struct CArchive {
    std::unordered_map<std::string, CPackHeader> members;
    // The index was cut short; the members read before the damage are kept.
    bool damaged = false;
  };

  // The table the engine's file objects share. Tests may build their own.
  static CPackArchiveTable& Instance();

  CPackArchiveTable();
  CPackArchiveTable(const CPackArchiveTable&) = delete;
  CPackArchiveTable& operator=(const CPackArchiveTable&) = delete;

  // Name of the archive tried for every name not found on disk; any name
  // CFile::Open accepts (absolute, or relative to the game-data folder).
  void SetRootArchive(std::string name) { rootArchive = std::move(name); }
  const std::string& RootArchive() const { return rootArchive; }

  void SetKey(const CPackKey& k) { key = k; }
  const CPackKey& Key() const { return key; }

  // Character set of requested paths, for splitting them at '\' without
  // cutting a two-byte character whose trail byte is 0x5C.
  void SetCharset(int c) { charset = c; }
  int Charset() const { return charset; }

  // Reads an archive's index into the table; unless isVolume, also its
  // volumes name.000 to name.999, later ones replacing members of the same
  // name. Returns false on success or when already mounted; true when the
  // name is not a regular file, not an archive, or its index is damaged (a
  // damaged archive keeps the members read before the damage). A file that
  // is not an archive is remembered as such and never enters the table.
  bool Mount(const std::string& archiveName, bool isVolume = false);

  // The archive mounted under this name, or null.
  const CArchive* Find(const std::string& archiveName) const;
  // The member's entry, or null.
  const CPackHeader* FindMember(const std::string& archiveName, const std::string& member) const;

  bool IsMissing(const std::string& path) const { return missing.count(path) != 0; }
  void AddMissing(const std::string& path) { missing.insert(path); }

  // Forgets every mounted archive, every rejected file and every missing
  // name, so that the next lookup reads the disk again. Takes the guard.
  void ForgetArchives();

  // Held around lookups that mount archives or read the table: files are
  // opened from more than one thread (pictures decode on a worker).
  // Pointers the table hands out are valid only while it is held.
  std::unique_lock<std::mutex> Guard() { return std::unique_lock<std::mutex>(mutex); }

  size_t ArchiveCount() const { return archives.size(); }

  static constexpr const char* kDefaultRootArchive = "root.pfs";
  static constexpr const char* kArchiveSuffix = ".pfs";

 private:
  std::unordered_map<std::string, CArchive> archives;
  // Files that opened but hold no archive (an ELF runner, a plain file).
  std::unordered_set<std::string> rejected;
  std::unordered_set<std::string> missing;
  std::string rootArchive = kDefaultRootArchive;
  CPackKey key;
  int charset = 0;
  std::mutex mutex;
};

// Empties the process-wide table: the script command that clears the file
// cache calls this.
void ClearPackArchiveCache();

}  // namespace corvane

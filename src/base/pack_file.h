#pragma once
// Files that may live in .pfs archives. Open looks on disk first (loose files
// win), then in the root archive, then in archives named after the leading
// folders of the path, mounting them on demand. An open member behaves like
// a file of its own: reads, seeks and positions stay inside its byte range.
#include <memory>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/pack_archive_table.h"
#include "base/pack_header.h"

namespace corvane {

class CPackFile : public CFile {
 public:
  using CHeader = CPackHeader;

  // Lookups go through the given table; the default is the process's table.
  explicit CPackFile(CPackArchiveTable& table = CPackArchiveTable::Instance()) : table(&table) {}

  std::unique_ptr<CFile> Clone(bool copyState) const override;
  // Returns true when the name is found neither on disk nor in an archive.
  bool Open(const std::string& path) override;
  // Reads at most the bytes left in the member; 0 when the position lies
  // outside it.
  size_t Read(void* buffer, size_t count) override;
  // Positions relative to the member. A target before its first byte or past
  // its end is refused for every origin: nothing moves and -1 is returned,
  // because decoding libraries trust the result of their seek callbacks.
  int Seek(int64_t offset, int origin) override;
  // Position within the member, -1 when closed or outside it.
  int64_t Tell() override;
  int64_t Size() override;
  int Close() override;

  const std::string& ContainerName() const { return header.containerName; }
  const CHeader& Header() const { return header; }

  // Mounts an archive and lists its member names (volumes included).
  // Returns true when it cannot be mounted at all.
  bool ListMembers(const std::string& archiveName, std::vector<std::string>& out);
  bool Mount(const std::string& archiveName, bool isVolume) { return table->Mount(archiveName, isVolume); }
  bool Mount(const std::string& archiveName) { return Mount(archiveName, false); }

 protected:
  // Gives a clone of the same class the open state of this object, through
  // a stream of its own so that closing or moving one leaves the other alone.
  void CopyStateTo(CPackFile& copy) const;
  CPackArchiveTable& Table() const { return *table; }

 private:
  bool OpenLoose(const std::string& path);
  bool OpenMember(const std::string& path, const CHeader& entry);
  // Steps 3 to 7 of a lookup: root archive, then archives named after
  // leading folders, first among the mounted ones, then mounting.
  const CHeader* FindInArchives(const std::string& path);

  CPackArchiveTable* table;
  CHeader header;
  // The disk path opened for a loose file (the member's container otherwise).
  std::string diskPath;
};

class CCorvanePackFile : public CPackFile {
 public:
  using CPackFile::CPackFile;
  std::unique_ptr<CFile> Clone(bool copyState) const override;
};

class CCorvanePackFileFactory : public CFileFactory {
 public:
  explicit CCorvanePackFileFactory(CPackArchiveTable& table = CPackArchiveTable::Instance())
      : table(&table) {}
  std::unique_ptr<CFile> Create() override;

 private:
  CPackArchiveTable* table;
};

}  // namespace corvane

/*
 * Opens a name either as a loose disk file or as a member of an archive in a shared
 * CPackArchiveTable, then keeps reads, seeks and positions inside that member's byte range. Open
 * turns '/' into '\' and tries the disk first. It then looks the name up under the table's guard,
 * copies the entry before the guard is dropped, and opens the container at the member's offset.
 * Read, Seek and Tell convert between the stream's absolute position and one relative to
 * header.offset, bounded by header.size.
 */
#include "base/pack_file.h"

#include <algorithm>
#include <cstdio>

#include "base/charset.h"
#include "base/regular_file.h"

namespace corvane {

namespace {

// '/' (0x2F) is never a trail byte in Shift_JIS, EUC-JP or UTF-8, so a plain
// byte replacement cannot damage a two-byte character.
std::string ToBackslashes(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// Positions of the '\' separators, stepping over multibyte characters so
// that a Shift_JIS trail byte 0x5C is not taken for one.
std::vector<size_t> SeparatorPositions(const std::string& path, int charset) {
  std::vector<size_t> out;
  const char* begin = path.data();
  const char* end = begin + path.size();
  for (const char* p = begin; p < end;) {
    if (*p == '\\') out.push_back(static_cast<size_t>(p - begin));
    p += CharLength(p, end, charset);
  }
  return out;
}

}  // namespace

std::unique_ptr<CFile> CPackFile::Clone(bool copyState) const {
  auto copy = std::make_unique<CPackFile>(*table);
  if (copyState) CopyStateTo(*copy);
  return copy;
}

std::unique_ptr<CFile> CCorvanePackFile::Clone(bool copyState) const {
  auto copy = std::make_unique<CCorvanePackFile>(Table());
  if (copyState) CopyStateTo(*copy);
  return copy;
}

void CPackFile::CopyStateTo(CPackFile& copy) const {
  copy.Close();
  if (!stream) return;
  int64_t position = ftello(stream.get());
  if (copy.CFile::Open(diskPath)) return;
  // If the position cannot be read or reproduced, the copy is closed again rather than left at the
  // wrong byte. Its header and names are set only after the seek has succeeded.
  if (position < 0 || fseeko(copy.stream.get(), position, SEEK_SET) != 0) {
    copy.CFile::Close();
    return;
  }
  copy.header = header;
  copy.diskPath = diskPath;
  copy.name = name;
}

bool CPackFile::Open(const std::string& requested) {
  Close();
  const std::string path = ToBackslashes(requested);
  // OpenLoose returns false once a loose file is open, so a file on disk always wins over an
  // archive member of the same name.
  if (!OpenLoose(path)) return false;
  CHeader entry;
  {
    auto guard = table->Guard();
    const CHeader* found = FindInArchives(path);
    if (found == nullptr) return true;
    // The entry is copied while the guard is held, because pointers from the table are valid only
    // until it is released.
    entry = *found;
  }
  return OpenMember(path, entry);
}

bool CPackFile::OpenLoose(const std::string& path) {
  if (CFile::Open(path)) return true;
  int64_t length = StreamLength(stream.get());
  // Non-regular files and files too long for the 32-bit size field are refused, so a loose file
  // fits the same header as a member, with offset 0.
  if (!IsRegularStream(stream.get()) || length < 0 || length > UINT32_MAX) {
    CFile::Close();
    return true;
  }
  header = CHeader(std::string(), 0, static_cast<uint32_t>(length));
  diskPath = path;
  name = path;
  return false;
}

bool CPackFile::OpenMember(const std::string& path, const CHeader& entry) {
  CHeader copy = entry;  // entry points into the table, which opening may change
  // The container is opened, not the requested name; if that fails, the object is left closed.
  if (CFile::Open(copy.containerName)) return true;
  if (fseeko(stream.get(), copy.offset, SEEK_SET) != 0) {
    CFile::Close();
    return true;
  }
  header = std::move(copy);
  diskPath = header.containerName;
  name = path;
  return false;
}

const CPackFile::CHeader* CPackFile::FindInArchives(const std::string& path) {
  const std::string& root = table->RootArchive();
  if (!root.empty()) {
    table->Mount(root);
    if (const CHeader* h = table->FindMember(root, path)) return h;
  }
  const std::vector<size_t> separators = SeparatorPositions(path, table->Charset());
  // Only a path with at least one separator can name a member of a folder archive. A path that
  // already failed both passes is not searched again.
  if (separators.empty() || table->IsMissing(path)) return nullptr;

  const size_t n = separators.size() + 1;
  // For "a\b\c.png" the separators are at 1 and 3 and n is 3. i=1 gives "a" and "b\c.png", i=2
  // gives "a\b" and "c.png", and i=3 gives the whole path with an empty member name.
  auto prefixAt = [&](size_t i) { return i < n ? path.substr(0, separators[i - 1]) : path; };
  auto remainderAt = [&](size_t i) { return i < n ? path.substr(separators[i - 1] + 1) : std::string(); };

  // First over the archives already read, so that repeated lookups in the
  // same folders never touch the disk.
  for (size_t i = 1; i <= n; ++i) {
    std::string prefix = prefixAt(i);
    std::string candidate = prefix;
    // The bare prefix is tried before the prefix with ".pfs", so an archive named "a" is preferred
    // over "a.pfs".
    if (table->Find(candidate) == nullptr) {
      candidate = prefix + CPackArchiveTable::kArchiveSuffix;
      if (table->Find(candidate) == nullptr) continue;
    }
    if (const CHeader* h = table->FindMember(candidate, remainderAt(i))) return h;
  }
  // Then mounting on demand. A damaged archive still serves the members read
  // before the damage, as it does in the pass above.
  for (size_t i = 1; i <= n; ++i) {
    std::string prefix = prefixAt(i);
    std::string candidate = prefix;
    table->Mount(candidate);
    if (table->Find(candidate) == nullptr) {
      candidate = prefix + CPackArchiveTable::kArchiveSuffix;
      table->Mount(candidate);
      if (table->Find(candidate) == nullptr) continue;
    }
    if (const CHeader* h = table->FindMember(candidate, remainderAt(i))) return h;
  }
  // The path is recorded only after both passes have failed. Later requests for it still try the
  // root archive but skip the folder archives.
  table->AddMissing(path);
  return nullptr;
}

size_t CPackFile::Read(void* buffer, size_t count) {
  int64_t position = Tell();
  if (position < 0) return 0;
  // Tell has already checked that position lies between 0 and size, so left cannot wrap around.
  uint64_t left = header.size - static_cast<uint64_t>(position);
  size_t n = static_cast<size_t>(std::min<uint64_t>(count, left));
  if (n == 0) return 0;
  return std::fread(buffer, 1, n, stream.get());
}

int CPackFile::Seek(int64_t offset, int origin) {
  if (!stream) return -1;
  int64_t base = 0;
  if (origin == 1) {
    base = Tell();
    if (base < 0) return -1;
  } else if (origin == 2) {
    base = header.size;
  } else if (origin != 0) {
    return -1;
  }
  const int64_t size = header.size;
  // Compared without forming base + offset, which could overflow.
  if (offset < -base || offset > size - base) return -1;
  // header.offset is 0 for a loose file, so the same arithmetic serves both kinds.
  const int64_t target = static_cast<int64_t>(header.offset) + base + offset;
  return fseeko(stream.get(), target, SEEK_SET) == 0 ? 0 : -1;
}

int64_t CPackFile::Tell() {
  if (!stream) return -1;
  int64_t position = ftello(stream.get());
  if (position < 0) return -1;
  int64_t relative = position - static_cast<int64_t>(header.offset);
  if (relative < 0 || relative > static_cast<int64_t>(header.size)) return -1;
  return relative;
}

int64_t CPackFile::Size() { return stream ? static_cast<int64_t>(header.size) : -1; }

int CPackFile::Close() {
  header = CHeader();
  diskPath.clear();
  return CFile::Close();
}

bool CPackFile::ListMembers(const std::string& archiveName, std::vector<std::string>& out) {
  auto guard = table->Guard();
  table->Mount(archiveName);
  const CPackArchiveTable::CArchive* archive = table->Find(archiveName);
  // When the archive cannot be mounted, out is left untouched.
  if (archive == nullptr) return true;
  out.clear();
  out.reserve(archive->members.size());
  for (const auto& entry : archive->members) out.push_back(entry.first);
  // The names come from an unordered map, and sorting gives callers a stable order.
  std::sort(out.begin(), out.end());
  return false;
}

std::unique_ptr<CFile> CCorvanePackFileFactory::Create() {
  return std::make_unique<CCorvanePackFile>(*table);
}

}  // namespace corvane

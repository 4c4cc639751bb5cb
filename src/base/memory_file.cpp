/*
 * Implements in-memory files over shared, immutable byte blocks: a factory's directory maps names
 * to blocks, files it creates open them by name, and an open file holds its block by shared
 * pointer, so replacing or removing a directory entry leaves it readable.
 */
#include "base/memory_file.h"

#include <algorithm>
#include <cstring>

namespace corvane {

CMemoryFile::CMemoryFile(std::shared_ptr<const std::string> content, std::string fileName)
    : bytes(std::move(content)) {
  name = std::move(fileName);
}

std::unique_ptr<CFile> CMemoryFile::Clone(bool copyState) const {
  auto copy = std::make_unique<CMemoryFile>(directory);
  // With copyState the clone shares the same bytes and starts at the same position; without it the
  // clone is closed.
  if (copyState) {
    copy->bytes = bytes;
    copy->name = name;
    copy->position = position;
  }
  return copy;
}

bool CMemoryFile::Open(const std::string& path) {
  // Closing first means a failed open leaves the file closed, not on its old bytes.
  Close();
  if (!directory) return true;
  auto found = directory->find(path);
  if (found == directory->end()) return true;
  bytes = found->second;
  name = path;
  return false;
}

size_t CMemoryFile::Read(void* buffer, size_t count) {
  if (!bytes || count == 0 || position >= bytes->size()) return 0;
  size_t n = std::min(count, bytes->size() - position);
  std::memcpy(buffer, bytes->data() + position, n);
  position += n;
  return n;
}

int CMemoryFile::Seek(int64_t offset, int origin) {
  if (!bytes) return -1;
  int64_t base = 0;
  if (origin == 1)
    base = static_cast<int64_t>(position);
  else if (origin == 2)
    base = static_cast<int64_t>(bytes->size());
  else if (origin != 0)
    return -1;
  // Targets from 0 up to the size are allowed; e.g. with 10 bytes at position 4, Seek(-5, 1)
  // reaches -1 and is refused, position unchanged.
  int64_t target = 0;
  // Like the archive member, a target outside the bytes is refused: decoding
  // libraries trust what their seek callbacks report.
  if (__builtin_add_overflow(base, offset, &target) || target < 0 ||
      target > static_cast<int64_t>(bytes->size()))
    return -1;
  position = static_cast<size_t>(target);
  return 0;
}

int64_t CMemoryFile::Tell() { return bytes ? static_cast<int64_t>(position) : -1; }

int64_t CMemoryFile::Size() { return bytes ? static_cast<int64_t>(bytes->size()) : -1; }

int CMemoryFile::Close() {
  if (!bytes) return -1;
  bytes.reset();
  position = 0;
  name.clear();
  return 0;
}

void CMemoryFileFactory::Add(const std::string& name, std::string content) {
  (*directory)[name] = std::make_shared<const std::string>(std::move(content));
}

void CMemoryFileFactory::Remove(const std::string& name) { directory->erase(name); }

std::unique_ptr<CFile> CMemoryFileFactory::Create() { return std::make_unique<CMemoryFile>(directory); }

}  // namespace corvane

#pragma once
// Reading the index of a .pfs archive ("pf0" to "pf3"), also when the archive
// is appended to an executable that starts with "MZ". The index is outside
// input: every count, length and range is checked against the container's
// size in 64-bit arithmetic before it is used.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/pack_key.h"

namespace corvane {

class CFile;

// Random access to the bytes of a container file.
class IPackSource {
 public:
  virtual ~IPackSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly count bytes at position. Returns true when they are not all there.
  virtual bool ReadAt(uint64_t position, void* buffer, size_t count) = 0;
};

// A source over bytes in memory (tests, fuzzing, benchmarks).
class CMemoryPackSource : public IPackSource {
 public:
  explicit CMemoryPackSource(std::string_view bytes) : bytes(bytes) {}
  uint64_t Size() const override { return bytes.size(); }
  bool ReadAt(uint64_t position, void* buffer, size_t count) override;

 private:
  std::string_view bytes;
};

// A source over an open file; the file's position is moved by reads.
class CFilePackSource : public IPackSource {
 public:
  explicit CFilePackSource(CFile& file);
  uint64_t Size() const override { return size; }
  bool ReadAt(uint64_t position, void* buffer, size_t count) override;

 private:
  CFile& file;
  uint64_t size = 0;
};

struct CPackIndexEntry {
  std::string name;
  uint32_t offset = 0;  // of the first byte in the container file
  uint32_t size = 0;
};

enum class EPackIndexResult {
  kOk,
  // No archive magic (after following an "MZ" header): not an archive at all.
  kNotArchive,
  // The magic is there but the index is cut short or inconsistent. The
  // entries before the damaged one are in the output.
  kDamaged,
};

struct CPackIndex {
  int version = -1;         // 0 to 3 once the magic was read
  uint64_t start = 0;       // where the magic sits (non-zero inside an executable)
  std::vector<CPackIndexEntry> entries;
  std::string error;        // what was wrong, for kNotArchive and kDamaged
};

// Size of one "pf0" index entry: 260-byte name, offset, size.
constexpr size_t kPackPf0EntrySize = 268;
constexpr size_t kPackPf0NameSize = 260;

// Parses the index. Member offsets are made absolute within the container,
// and every member is checked to lie inside it.
EPackIndexResult ReadPackIndex(IPackSource& source, const CPackKey& key, CPackIndex& out);

}  // namespace corvane

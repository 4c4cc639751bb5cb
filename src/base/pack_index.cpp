/*
 * Parses an archive index from any random-access byte source, either bytes in memory or an open
 * CFile. ReadPackIndex finds where the archive starts, following an "MZ" header if there is one,
 * and checks the "pf" magic and its digit. It then hands over to the pf0 reader for fixed-size
 * records, or to the serialized reader for versions 1 to 3, which unscrambles a version 3 block
 * first. Each value read is checked against the source size before use, and parsing stops at the
 * first bad entry, keeping the entries before it.
 */
#include "base/pack_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/file.h"
#include "base/serializer.h"

namespace corvane {

bool CMemoryPackSource::ReadAt(uint64_t position, void* buffer, size_t count) {
  // Written as two comparisons so that position + count is never formed and cannot overflow. A
  // zero-byte read exactly at the end still succeeds.
  if (position > bytes.size() || count > bytes.size() - position) return true;
  if (count != 0) std::memcpy(buffer, bytes.data() + position, count);
  return false;
}

CFilePackSource::CFilePackSource(CFile& file) : file(file) {
  int64_t n = file.Size();
  // A negative or zero size makes every non-empty read fail the range check.
  size = n > 0 ? static_cast<uint64_t>(n) : 0;
}

bool CFilePackSource::ReadAt(uint64_t position, void* buffer, size_t count) {
  if (position > size || count > size - position) return true;
  // Origin 0 counts from the start; a short read also counts as failure.
  if (file.Seek(static_cast<int64_t>(position), 0) != 0) return true;
  return file.Read(buffer, count) != count;
}

namespace {

uint32_t LoadU32(const uint8_t* p) {
  // Little-endian, whatever the host's byte order.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool ReadU32(IPackSource& source, uint64_t position, uint32_t& out) {
  uint8_t b[4];
  if (source.ReadAt(position, b, 4)) return true;
  out = LoadU32(b);
  return false;
}

std::string EntryError(size_t i, const char* what) {
  return "index entry " + std::to_string(i) + ": " + what;
}

// Checks that a member lies inside the container; offsets are 32-bit in the
// index but their sum with the size is taken in 64 bits.
bool MemberOutside(uint64_t offset, uint64_t size, uint64_t containerSize) {
  return offset > containerSize || size > containerSize - offset;
}

// Finds where the archive starts: 0, or inside a file beginning with "MZ"
// the 32-bit value at byte 28, or when that is 0 the file's last four bytes.
bool FindStart(IPackSource& source, uint64_t& start, std::string& error) {
  uint8_t head[2];
  start = 0;
  if (source.ReadAt(0, head, 2)) {
    error = "file too short for an archive";
    return true;
  }
  // A file that does not begin with "MZ" has its archive start at byte 0.
  if (head[0] != 'M' || head[1] != 'Z') return false;
  uint32_t at = 0;
  if (ReadU32(source, 28, at)) {
    error = "executable header too short";
    return true;
  }
  if (at == 0) {
    if (source.Size() < 4 || ReadU32(source, source.Size() - 4, at)) {
      error = "executable too short for an archive position";
      return true;
    }
  }
  // The start is not checked here. A value past the end makes the magic read in ReadPackIndex
  // fail, which gives kNotArchive.
  start = at;
  return false;
}

EPackIndexResult ReadPf0(IPackSource& source, CPackIndex& out) {
  const uint64_t size = source.Size();
  uint32_t count = 0;
  // The 32-bit count sits at start+3, and the 268-byte records follow from start+7.
  if (ReadU32(source, out.start + 3, count)) {
    out.error = "index count cut off";
    return EPackIndexResult::kDamaged;
  }
  // Entries are read in batches; a count larger than the file can hold ends
  // at the first entry that is not there whole.
  constexpr uint32_t kBatch = 4096;
  std::vector<uint8_t> batch;
  uint64_t position = out.start + 7;
  // The reservation is capped by how many whole records fit after position, so a huge count in a
  // short file does not allocate for it.
  out.entries.reserve(std::min<uint64_t>(count, (size - std::min(size, position)) / kPackPf0EntrySize));
  for (uint32_t first = 0; first < count; first += kBatch) {
    // With a count of 10000, the batches hold 4096, 4096 and 1808 records.
    uint32_t n = std::min(kBatch, count - first);
    uint64_t available = position < size ? (size - position) / kPackPf0EntrySize : 0;
    uint32_t whole = static_cast<uint32_t>(std::min<uint64_t>(n, available));
    batch.resize(static_cast<size_t>(whole) * kPackPf0EntrySize);
    // A failed batch read counts as no whole record, so the error below names the batch's first
    // entry; entries from earlier batches stay in the output.
    if (whole != 0 && source.ReadAt(position, batch.data(), batch.size())) whole = 0;
    for (uint32_t j = 0; j < whole; ++j) {
      const uint8_t* e = batch.data() + static_cast<size_t>(j) * kPackPf0EntrySize;
      // The name ends at the first zero byte within its 260 bytes, and the bytes after it are
      // ignored.
      const void* end = std::memchr(e, 0, kPackPf0NameSize);
      if (end == nullptr) {
        out.error = EntryError(first + j, "name has no terminator");
        return EPackIndexResult::kDamaged;
      }
      // pf0 offsets count from the archive's start, which matters inside an executable.
      uint64_t offset = out.start + LoadU32(e + kPackPf0NameSize);
      uint32_t length = LoadU32(e + kPackPf0NameSize + 4);
      // The absolute offset must still fit an entry's 32-bit field, and the member must end within
      // the file.
      if (offset > UINT32_MAX || MemberOutside(offset, length, size)) {
        out.error = EntryError(first + j, "member lies outside the file");
        return EPackIndexResult::kDamaged;
      }
      out.entries.push_back({std::string(reinterpret_cast<const char*>(e),
                                         static_cast<const uint8_t*>(end) - e),
                             static_cast<uint32_t>(offset), length});
    }
    if (whole != n) {
      out.error = EntryError(first + whole, "cut off");
      return EPackIndexResult::kDamaged;
    }
    position += static_cast<uint64_t>(n) * kPackPf0EntrySize;
  }
  return EPackIndexResult::kOk;
}

// Reads the nested entry of "pf2"/"pf3" and remembers whether all of it was there.
class CNestedEntryReader : public ISerializable {
 public:
  void Serialize(CSerializer&) const override {}
  void Deserialize(CSerializer& s) override {
    std::string storedContainer;  // ignored: the archive's own name replaces it
    // Each Read runs only if the previous one succeeded, so complete is true only when all three
    // values were read.
    complete = !s.Read(0, storedContainer) && !s.Read(0, offset) && !s.Read(0, size);
  }
  bool complete = false;
  uint32_t offset = 0;
  uint32_t size = 0;
};

EPackIndexResult ReadSerializedIndex(IPackSource& source, const CPackKey& key, CPackIndex& out) {
  const uint64_t size = source.Size();
  uint32_t blockLength = 0;
  // Versions 1 to 3 keep a 32-bit block length at start+3 and the block itself at start+7.
  if (ReadU32(source, out.start + 3, blockLength)) {
    out.error = "index length cut off";
    return EPackIndexResult::kDamaged;
  }
  const uint64_t blockStart = out.start + 7;
  if (MemberOutside(blockStart, blockLength, size)) {
    out.error = "index length runs past the end of the file";
    return EPackIndexResult::kDamaged;
  }
  std::vector<uint8_t> block(blockLength);
  if (blockLength != 0 && source.ReadAt(blockStart, block.data(), block.size())) {
    out.error = "index cut off";
    return EPackIndexResult::kDamaged;
  }
  // Only version 3 is unscrambled, in place; versions 1 and 2 are parsed as stored.
  if (out.version == 3) ScramblePackBlock(block.data(), block.size(), key);

  CSerializer serializer(true);
  uint32_t count = 0;
  if (serializer.Load(block.data(), block.size()) || serializer.Read(0, count)) {
    out.error = out.version == 3 ? "index block unreadable (wrong key?)" : "index block unreadable";
    return EPackIndexResult::kDamaged;
  }
  // The smallest entry takes 12 bytes, which bounds what to reserve.
  out.entries.reserve(std::min<uint64_t>(count, blockLength / 12));
  for (uint32_t i = 0; i < count; ++i) {
    CPackIndexEntry entry;
    if (serializer.Read(0, entry.name)) {
      out.error = EntryError(i, "name cut off");
      return EPackIndexResult::kDamaged;
    }
    // Version 1 stores offset and size right after the name; versions 2 and 3 wrap them in a
    // nested header.
    if (out.version == 1) {
      if (serializer.Read(0, entry.offset) || serializer.Read(0, entry.size)) {
        out.error = EntryError(i, "cut off");
        return EPackIndexResult::kDamaged;
      }
    } else {
      CNestedEntryReader nested;
      if (serializer.Read(0, nested) || !nested.complete) {
        out.error = EntryError(i, "header cut off");
        return EPackIndexResult::kDamaged;
      }
      entry.offset = nested.offset;
      entry.size = nested.size;
    }
    if (MemberOutside(entry.offset, entry.size, size)) {
      out.error = EntryError(i, "member lies outside the file");
      return EPackIndexResult::kDamaged;
    }
    out.entries.push_back(std::move(entry));
  }
  return EPackIndexResult::kOk;
}

}  // namespace

EPackIndexResult ReadPackIndex(IPackSource& source, const CPackKey& key, CPackIndex& out) {
  // The output is reset first, so no entries or error from an earlier call survive.
  out = CPackIndex{};
  if (FindStart(source, out.start, out.error)) return EPackIndexResult::kNotArchive;
  uint8_t magic[3];
  if (source.ReadAt(out.start, magic, 3) || magic[0] != 'p' || magic[1] != 'f' || magic[2] < '0' ||
      magic[2] > '3') {
    out.error = "no archive magic";
    return EPackIndexResult::kNotArchive;
  }
  // The digit after "pf" becomes the version, so "pf3" gives 3.
  out.version = magic[2] - '0';
  return out.version == 0 ? ReadPf0(source, out) : ReadSerializedIndex(source, key, out);
}

}  // namespace corvane

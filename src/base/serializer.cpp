/*
 * Builds and reads byte images of tagged values. Each nested value is a four-byte length, then an
 * index (count followed by tag/offset pairs) placed in front of its data. Writing records marks
 * per nesting level and inserts each index when its level closes; Image inserts the top-level
 * index, and Reopen removes it so writing can continue. Reading loads an index into a map and
 * seeks by tag, reusing one child serializer per level for nested values. std::any values go
 * through the registered extensions in registration order.
 */
#include "base/serializer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corvane {

static_assert(std::endian::native == std::endian::little,
              "images store numbers in memory order, which the format fixes as little-endian");

namespace {

std::vector<std::shared_ptr<ISerializerExtension>>& Extensions() {
  static std::vector<std::shared_ptr<ISerializerExtension>> extensions;
  return extensions;
}

// Size of a tagged image's count and index with n entries.
constexpr size_t HeaderSize(size_t n) { return 4 + 8 * n; }

}  // namespace

void RegisterSerializerExtension(std::shared_ptr<ISerializerExtension> extension) {
  if (extension) Extensions().push_back(std::move(extension));
}

void ClearSerializerExtensions() { Extensions().clear(); }

CSerializer::CSerializer(bool tagged) : tagged(tagged) {}

CSerializer::~CSerializer() = default;

// ---- writing ----

void CSerializer::Grow(size_t count) {
  // Doubling keeps the copies linear in the image's size.
  const size_t capacity = std::max({2 * outCapacity, outSize + count, size_t{4096}});
  std::unique_ptr<uint8_t[]> bigger(new uint8_t[capacity]);
  if (outSize > 0) std::memcpy(bigger.get(), out.get(), outSize);
  out = std::move(bigger);
  outCapacity = capacity;
}

void CSerializer::Reserve(size_t bytes) {
  // Grows by the missing amount so that outSize plus the growth reaches the requested total.
  if (bytes > outCapacity) Grow(bytes - outSize);
}

size_t CSerializer::InsertIndex(size_t start, size_t firstMark) {
  // Offsets grow in writing order, so sorting by (tag, offset) puts a tag
  // written twice with its last offset last: the entry the index keeps.
  const auto first = marks.begin() + static_cast<std::ptrdiff_t>(firstMark);
  std::sort(first, marks.end());
  size_t count = 0;
  for (auto it = first; it != marks.end(); ++it)
    if (it + 1 == marks.end() || (it + 1)->first != it->first) ++count;
  const size_t headerSize = HeaderSize(count);
  if (outCapacity - outSize < headerSize) Grow(headerSize);
  uint8_t* at = out.get() + start;
  // Shifts the block's data forward to make room for its index, which is why each stored offset
  // gets headerSize added. For example, two distinct tags give a 20-byte header.
  std::memmove(at + headerSize, at, outSize - start);
  outSize += headerSize;
  const uint32_t n = static_cast<uint32_t>(count);
  std::memcpy(at, &n, 4);
  at += 4;
  for (auto it = first; it != marks.end(); ++it) {
    if (it + 1 != marks.end() && (it + 1)->first == it->first) continue;
    const uint32_t entry[2] = {it->first, static_cast<uint32_t>(it->second + headerSize)};
    std::memcpy(at, entry, 8);
    at += 8;
  }
  return headerSize;
}

void CSerializer::OpenNested(uint32_t tag) {
  Mark(tag);
  const uint32_t lengthToCome = 0;
  Put(&lengthToCome, 4);
  // The level starts after the length placeholder, and the current size of marks separates this
  // level's marks from its parent's.
  levels.push_back(CLevel{outSize, marks.size()});
}

void CSerializer::CloseNested() {
  const CLevel level = levels.back();
  levels.pop_back();
  InsertIndex(level.start, level.firstMark);
  // Drops this level's marks; the parent's mark for this tag, made in OpenNested, stays.
  marks.resize(level.firstMark);
  const uint32_t length = static_cast<uint32_t>(outSize - level.start);
  // The length covers the index and data but not the length field, matching what ReadNested takes.
  std::memcpy(out.get() + level.start - 4, &length, 4);
}

void CSerializer::Reopen() {
  imageFormed = false;
  if (formedIndexSize == 0) return;
  std::memmove(out.get(), out.get() + formedIndexSize, outSize - formedIndexSize);
  outSize -= formedIndexSize;
  formedIndexSize = 0;
}

void CSerializer::Write(uint32_t tag, const ISerializable& v) {
  OpenNested(tag);
  v.Serialize(*this);
  CloseNested();
}

void CSerializer::Write(uint32_t tag, const std::any& v) {
  OpenNested(tag);
  for (const auto& extension : Extensions())
    if (extension->SerializeValue(*this, v)) break;
  CloseNested();
}

void CSerializer::WriteEmptyNested(uint32_t tag) {
  OpenNested(tag);
  CloseNested();
}

const CBinaryStream::CMemoryInfo* CSerializer::Image() {
  if (!imageFormed) {
    // The top index, like a nested one, goes in front of the data; its
    // entries stay in marks so that Reopen can take it out again.
    if (tagged) {
      const size_t keep = marks.size();
      formedIndexSize = InsertIndex(0, 0);
      marks.resize(keep);
    }
    imageFormed = true;
  }
  // A tagged image always holds at least its four-byte count, so null comes only from an untagged
  // serializer with nothing written.
  if (outSize == 0) return nullptr;
  image.data = out.get();
  image.size = outSize;
  return &image;
}

void CSerializer::Reset() {
  stream.Reset();
  index.clear();
  outSize = 0;
  marks.clear();
  levels.clear();
  imageFormed = false;
  formedIndexSize = 0;
}

// ---- reading ----

CSerializer& CSerializer::Child() {
  if (!child) child = std::make_unique<CSerializer>(true);
  return *child;
}

bool CSerializer::Load(const uint8_t* bytes, size_t count) {
  Reset();
  stream.Load(bytes, count);
  // An untagged image has no index; it is read sequentially.
  if (!tagged) return false;
  uint32_t n = 0;
  if (ReadU32(n)) return true;
  // Rejects counts whose eight-byte entries cannot fit in the remaining bytes.
  if (n > stream.Remaining() / 8) {
    stream.SetPosition(0);
    return true;
  }
  const size_t dataStart = HeaderSize(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t tag = 0;
    uint32_t offset = 0;
    ReadU32(tag);
    ReadU32(offset);
    // An entry that points into the index or past the end cannot hold an
    // element; dropping it makes that element read as missing.
    if (tag == 0 || offset < dataStart || offset >= count) continue;
    // A duplicate tag keeps its later entry.
    index[tag] = offset;
  }
  return false;
}

bool CSerializer::Seek(uint32_t tag) {
  // Tag 0, or any untagged read, continues from the current position.
  if (!tagged || tag == 0) return false;
  auto it = index.find(tag);
  if (it == index.end()) return true;
  stream.SetPosition(it->second);
  return false;
}

bool CSerializer::ReadU32(uint32_t& v) {
  uint8_t b[4];
  if (stream.Read(b, 4)) return true;
  std::memcpy(&v, b, 4);
  return false;
}

bool CSerializer::ReadCount(uint32_t& count, size_t minimumElementSize) {
  uint32_t n = 0;
  if (ReadU32(n)) return true;
  // 64-bit product: a count near 2^32 must not wrap into something small.
  if (static_cast<uint64_t>(n) * minimumElementSize > stream.Remaining()) return true;
  count = n;
  return false;
}

bool CSerializer::Read(uint32_t tag, bool& v) {
  uint8_t b = 0;
  if (Read(tag, b)) return true;
  v = b != 0;  // any nonzero byte is true; never load a bool from a raw byte
  return false;
}

bool CSerializer::Read(uint32_t tag, uint8_t& v) {
  if (Seek(tag)) return true;
  return stream.Read(&v, 1);
}

bool CSerializer::Read(uint32_t tag, int32_t& v) {
  uint32_t u = 0;
  if (Read(tag, u)) return true;
  v = static_cast<int32_t>(u);
  return false;
}

bool CSerializer::Read(uint32_t tag, uint32_t& v) {
  if (Seek(tag)) return true;
  return ReadU32(v);
}

bool CSerializer::Read(uint32_t tag, std::string& v) {
  if (Seek(tag)) return true;
  uint32_t n = 0;
  if (ReadU32(n)) return true;
  // A length larger than what remains fails without moving the cursor further.
  if (n > stream.Remaining()) return true;
  v.assign(reinterpret_cast<const char*>(stream.Cursor()), n);
  stream.SetPosition(stream.Position() + n);
  return false;
}

CSerializer* CSerializer::ReadNested() {
  uint32_t length = 0;
  if (ReadU32(length)) return nullptr;
  if (length > stream.Remaining()) return nullptr;
  const uint8_t* bytes = stream.Cursor();
  // The same child is reloaded on every nested read at this level, so a previously returned child
  // loses its state.
  CSerializer& c = Child();
  if (c.Load(bytes, length)) return nullptr;
  stream.SetPosition(stream.Position() + length);
  return &c;
}

bool CSerializer::Read(uint32_t tag, ISerializable& v) {
  if (Seek(tag)) return true;
  CSerializer* c = ReadNested();
  if (!c) return true;
  v.Deserialize(*c);
  return false;
}

bool CSerializer::Read(uint32_t tag, std::any& v) {
  if (Seek(tag)) return true;
  CSerializer* c = ReadNested();
  if (!c) return true;
  for (const auto& extension : Extensions())
    if (extension->DeserializeValue(*c, v)) return false;
  // No extension accepted the nested block, so the read fails.
  return true;
}

}  // namespace corvane

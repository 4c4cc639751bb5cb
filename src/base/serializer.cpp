#include "base/serializer.h"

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

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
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

void CSerializer::Mark(uint32_t tag) {
  if (imageFormed) {
    // More data after Image(): take the index off again; it is rebuilt with
    // every offset on the next Image().
    stream.RemoveFront();
    imageFormed = false;
  }
  if (tagged && tag != 0) index[tag] = static_cast<uint32_t>(stream.Position());
}

void CSerializer::WriteRaw(const void* bytes, size_t count) {
  if (imageFormed) {
    stream.RemoveFront();
    imageFormed = false;
  }
  stream.Write(bytes, count);
}

void CSerializer::Write(uint32_t tag, int32_t v) {
  Mark(tag);
  WriteRaw(&v, 4);
}

void CSerializer::Write(uint32_t tag, uint32_t v) {
  Mark(tag);
  WriteRaw(&v, 4);
}

void CSerializer::Write(uint32_t tag, const std::string& v) {
  Mark(tag);
  uint32_t n = static_cast<uint32_t>(v.size());
  WriteRaw(&n, 4);
  WriteRaw(v.data(), v.size());
}

CSerializer& CSerializer::Child() {
  if (!child) child = std::make_unique<CSerializer>(true);
  return *child;
}

std::vector<uint8_t> CSerializer::IndexBytes() const {
  std::vector<uint8_t> out;
  out.reserve(HeaderSize(index.size()));
  uint32_t shift = static_cast<uint32_t>(HeaderSize(index.size()));
  PutU32(out, static_cast<uint32_t>(index.size()));
  for (const auto& [tag, offset] : index) {
    PutU32(out, tag);
    PutU32(out, offset + shift);
  }
  return out;
}

void CSerializer::AppendNested(CSerializer& source) {
  std::vector<uint8_t> head = source.IndexBytes();
  uint32_t length = static_cast<uint32_t>(head.size() + source.stream.Position());
  WriteRaw(&length, 4);
  WriteRaw(head.data(), head.size());
  // Copy the child's chunks straight across instead of joining them first.
  source.stream.CopyTo(stream);
}

void CSerializer::Write(uint32_t tag, const ISerializable& v) {
  Mark(tag);
  CSerializer& c = Child();
  c.Reset();
  v.Serialize(c);
  AppendNested(c);
}

void CSerializer::Write(uint32_t tag, const std::any& v) {
  Mark(tag);
  CSerializer& c = Child();
  c.Reset();
  for (const auto& extension : Extensions())
    if (extension->SerializeValue(c, v)) break;
  AppendNested(c);
}

void CSerializer::WriteEmptyNested(uint32_t tag) {
  Mark(tag);
  CSerializer& c = Child();
  c.Reset();
  AppendNested(c);
}

const CBinaryStream::CMemoryInfo* CSerializer::Image() {
  if (tagged && !imageFormed) {
    std::vector<uint8_t> head = IndexBytes();
    stream.WriteFront(head.data(), head.size());
    imageFormed = true;
  }
  return stream.Memory();
}

void CSerializer::Reset() {
  stream.Reset();
  index.clear();
  imageFormed = false;
}

// ---- reading ----

bool CSerializer::Load(const uint8_t* bytes, size_t count) {
  Reset();
  stream.Load(bytes, count);
  if (!tagged) return false;
  uint32_t n = 0;
  if (ReadU32(n)) return true;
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
    index[tag] = offset;
  }
  return false;
}

bool CSerializer::Seek(uint32_t tag) {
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
  return true;
}

}  // namespace corvane

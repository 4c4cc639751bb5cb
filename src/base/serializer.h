#pragma once
// The tagged serialiser used by every persisted class. An image is a count n,
// n (tag, offset) pairs, then the elements; offsets count from the image's
// first byte. Elements with tag 0 are not indexed and are read sequentially.
// Images read from disk are untrusted: every count and length is checked
// against the bytes that remain, and a bad element reads as missing.
#include <any>
#include <cstdint>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/binary_stream.h"

namespace corvane {

class CSerializer;

class ISerializable {
 public:
  virtual ~ISerializable() = default;
  virtual void Serialize(CSerializer& serializer) const = 0;
  virtual void Deserialize(CSerializer& serializer) = 0;
};

// Writes and reads type-erased values of one kind (held in std::any).
class ISerializerExtension {
 public:
  virtual ~ISerializerExtension() = default;
  // true when the value is of this extension's kind (and was written).
  virtual bool SerializeValue(CSerializer& serializer, const std::any& value) = 0;
  // true when the extension handles values of this kind (and read one).
  virtual bool DeserializeValue(CSerializer& serializer, std::any& value) = 0;
};

// The process-wide list of value extensions.
void RegisterSerializerExtension(std::shared_ptr<ISerializerExtension> extension);
void ClearSerializerExtensions();

class CSerializer {
 public:
  explicit CSerializer(bool tagged = true);
  ~CSerializer();
  CSerializer(const CSerializer&) = delete;
  CSerializer& operator=(const CSerializer&) = delete;

  // Nested images are always tagged.
  bool IsTagged() const { return tagged || !levels.empty(); }

  // ---- writing ----
  void Write(uint32_t tag, bool v) {
    const uint8_t b = v ? 1 : 0;
    Mark(tag);
    Put(&b, 1);
  }
  void Write(uint32_t tag, uint8_t v) { Mark(tag); Put(&v, 1); }
  void Write(uint32_t tag, int32_t v) { Mark(tag); Put(&v, 4); }
  void Write(uint32_t tag, uint32_t v) { Mark(tag); Put(&v, 4); }
  void Write(uint32_t tag, const std::string& v) {
    const uint32_t n = static_cast<uint32_t>(v.size());
    Mark(tag);
    Put(&n, 4);
    Put(v.data(), v.size());
  }
  void Write(uint32_t tag, const ISerializable& v);
  void Write(uint32_t tag, const std::any& v);
  void Write(uint32_t tag, const char* v) = delete;       // would bind to bool
  void Write(uint32_t tag, std::string_view v) = delete;  // would bind to std::any
  // A null pointer is written as an empty nested image.
  template <class T>
  void Write(uint32_t tag, const std::shared_ptr<T>& v) {
    if (v) Write(tag, *v); else WriteEmptyNested(tag);
  }
  template <class T>
  void Write(uint32_t tag, const std::unique_ptr<T>& v) {
    if (v) Write(tag, *v); else WriteEmptyNested(tag);
  }
  template <class T> void Write(uint32_t tag, const std::vector<T>& c) { WriteSequence(tag, c); }
  template <class T> void Write(uint32_t tag, const std::deque<T>& c) { WriteSequence(tag, c); }
  template <class T> void Write(uint32_t tag, const std::list<T>& c) { WriteSequence(tag, c); }
  template <class T> void Write(uint32_t tag, const std::set<T>& c) { WriteSequence(tag, c); }
  template <class K, class V> void Write(uint32_t tag, const std::map<K, V>& m) { WriteMap(tag, m); }
  template <class K, class V> void Write(uint32_t tag, const std::unordered_map<K, V>& m) { WriteMap(tag, m); }

  // ---- reading ----
  // Each Read returns true when the element is missing or malformed; the
  // destination is then left exactly as it was.
  bool Read(uint32_t tag, bool& v);
  bool Read(uint32_t tag, uint8_t& v);
  bool Read(uint32_t tag, int32_t& v);
  bool Read(uint32_t tag, uint32_t& v);
  bool Read(uint32_t tag, std::string& v);
  bool Read(uint32_t tag, ISerializable& v);
  bool Read(uint32_t tag, std::any& v);
  template <class T>
  bool Read(uint32_t tag, std::shared_ptr<T>& v) {
    auto fresh = std::make_shared<T>();
    if (Read(tag, *fresh)) return true;
    v = std::move(fresh);
    return false;
  }
  template <class T>
  bool Read(uint32_t tag, std::unique_ptr<T>& v) {
    auto fresh = std::make_unique<T>();
    if (Read(tag, *fresh)) return true;
    v = std::move(fresh);
    return false;
  }
  template <class T> bool Read(uint32_t tag, std::vector<T>& c) { return ReadSequence(tag, c); }
  template <class T> bool Read(uint32_t tag, std::deque<T>& c) { return ReadSequence(tag, c); }
  template <class T> bool Read(uint32_t tag, std::list<T>& c) { return ReadSequence(tag, c); }
  template <class T> bool Read(uint32_t tag, std::set<T>& c) { return ReadSequence(tag, c); }
  template <class K, class V> bool Read(uint32_t tag, std::map<K, V>& m) { return ReadMap(tag, m); }
  template <class K, class V> bool Read(uint32_t tag, std::unordered_map<K, V>& m) { return ReadMap(tag, m); }

  // Makes room for this many bytes at once: a writer that knows about how
  // big its image will be spares the copies of growing into it.
  void Reserve(size_t bytes);
  // Bytes written so far; after Image(), the size of the image.
  size_t WrittenSize() const { return outSize; }

  // Forms the image (index in front for a tagged serialiser) and returns it.
  // A tagged image always has its 4-byte count; an untagged serialiser with
  // nothing written gives null. Calling it again returns the same image;
  // writing after it continues the data and the next call forms it anew.
  const CBinaryStream::CMemoryInfo* Image();
  // Loads an image (the bytes must outlive the serializer's use of them).
  // For a tagged serialiser, reads and checks the index. Returns true on failure.
  bool Load(const uint8_t* bytes, size_t count);
  // Empties the serializer for writing again.
  void Reset();

  // Whether an element tag is present in the loaded index.
  bool Has(uint32_t tag) const { return index.count(tag) != 0; }

 private:
  // Smallest encoding of one element of type T, used to reject element
  // counts that the remaining bytes cannot hold before reading any element.
  template <class T>
  static constexpr size_t MinimumEncodedSize() {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8_t>)
      return 1;
    else
      return 4;  // integers, and the length or count in front of everything else
  }

  // Records where element tag begins in the image being written (the
  // innermost open nested image, else the top one when it is tagged).
  void Mark(uint32_t tag) {
    if (imageFormed) Reopen();
    if (tag != 0 && (tagged || !levels.empty()))
      marks.emplace_back(tag, static_cast<uint32_t>(outSize - LevelStart()));
  }
  void Put(const void* bytes, size_t count) {
    if (count == 0) return;
    if (imageFormed) Reopen();
    if (outCapacity - outSize < count) Grow(count);
    std::memcpy(out.get() + outSize, bytes, count);
    outSize += count;
  }
  void Grow(size_t count);
  size_t LevelStart() const { return levels.empty() ? 0 : levels.back().start; }
  // A nested image is written in place: its length is patched and its index
  // slid in front of its data when the object is done.
  void OpenNested(uint32_t tag);
  void CloseNested();
  // Turns the marks from firstMark on into an index inserted at start, in
  // front of the data written since; returns the index's size.
  size_t InsertIndex(size_t start, size_t firstMark);
  // Takes the top image's index out again so that writing can go on.
  void Reopen();
  void WriteEmptyNested(uint32_t tag);
  CSerializer& Child();
  // Positions the stream for reading element tag; true when missing.
  bool Seek(uint32_t tag);
  bool ReadU32(uint32_t& v);
  // Reads a container's count; true when count x minimumElementSize exceeds
  // the bytes that remain.
  bool ReadCount(uint32_t& count, size_t minimumElementSize);
  // Reads a nested image at the position into the child; null when its
  // length or index is malformed.
  CSerializer* ReadNested();

  template <class C>
  void WriteSequence(uint32_t tag, const C& c) {
    Write(tag, static_cast<uint32_t>(c.size()));
    for (const auto& e : c) Write(0, e);
  }
  template <class M>
  void WriteMap(uint32_t tag, const M& m) {
    Write(tag, static_cast<uint32_t>(m.size()));
    for (const auto& [k, v] : m) {
      Write(0, k);
      Write(0, v);
    }
  }
  template <class C>
  bool ReadSequence(uint32_t tag, C& c) {
    if (Seek(tag)) return true;
    uint32_t count = 0;
    if (ReadCount(count, MinimumEncodedSize<typename C::value_type>())) return true;
    C fresh;
    for (uint32_t i = 0; i < count; ++i) {
      typename C::value_type e{};
      if (Read(0, e)) return true;
      if constexpr (requires { fresh.push_back(std::move(e)); })
        fresh.push_back(std::move(e));
      else
        fresh.insert(fresh.end(), std::move(e));
    }
    c = std::move(fresh);
    return false;
  }
  template <class M>
  bool ReadMap(uint32_t tag, M& m) {
    if (Seek(tag)) return true;
    uint32_t count = 0;
    if (ReadCount(count, MinimumEncodedSize<typename M::key_type>() +
                             MinimumEncodedSize<typename M::mapped_type>()))
      return true;
    M fresh;
    for (uint32_t i = 0; i < count; ++i) {
      typename M::key_type k{};
      typename M::mapped_type v{};
      if (Read(0, k) || Read(0, v)) return true;
      fresh.insert_or_assign(fresh.end(), std::move(k), std::move(v));  // a repeated key: last wins
    }
    m = std::move(fresh);
    return false;
  }

  // Reading: the loaded bytes and their index.
  CBinaryStream stream;
  std::map<uint32_t, uint32_t> index;
  bool tagged;
  // Reads nested images; it views the parent's bytes, which stay valid while
  // the parent is loaded, so nesting copies nothing.
  std::unique_ptr<CSerializer> child;

  // Writing: one flat buffer for the whole image, nested images included, so
  // a save costs a few buffer growths instead of allocations per object.
  struct CLevel {
    size_t start;      // first data byte of the nested image
    size_t firstMark;  // its first entry in marks
  };
  std::unique_ptr<uint8_t[]> out;
  size_t outSize = 0;
  size_t outCapacity = 0;
  // (tag, offset from the level's first data byte) of every open image,
  // innermost last; offsets grow in writing order within a level.
  std::vector<std::pair<uint32_t, uint32_t>> marks;
  std::vector<CLevel> levels;
  bool imageFormed = false;
  size_t formedIndexSize = 0;  // bytes of the index Image() put in front
  CBinaryStream::CMemoryInfo image;
};

}  // namespace corvane

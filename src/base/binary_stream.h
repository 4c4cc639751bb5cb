#pragma once
// A growable byte buffer written in chunks and read from one flat block.
// Numbers are little-endian; 32-bit values take four bytes.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

namespace corvane {

class CBinaryStream {
 public:
  // A block of bytes, owned or borrowed.
  class CMemoryInfo {
   public:
    CMemoryInfo() = default;
    explicit CMemoryInfo(size_t n);                      // owned, n fresh bytes
    CMemoryInfo(const uint8_t* bytes, size_t n, bool copy);  // copy or view
    ~CMemoryInfo();
    CMemoryInfo(const CMemoryInfo&) = delete;
    CMemoryInfo& operator=(const CMemoryInfo&) = delete;
    size_t size = 0;
    uint8_t* data = nullptr;
    bool owned = false;
  };

  CBinaryStream() = default;
  virtual ~CBinaryStream() = default;

  // Appends; grows by chunks of max(2 x the previous chunk, count, 1024).
  void Write(const void* bytes, size_t count);
  // Puts a chunk holding exactly these bytes before all others.
  void WriteFront(const void* bytes, size_t count);
  // Drops the first chunk (what WriteFront put there); the position shrinks
  // by its size. Does nothing when there are no chunks.
  void RemoveFront();
  // Moves every chunk of other to the end (or the front) and empties other.
  void Append(CBinaryStream& other, bool atFront);
  // Appends a copy of every written byte to destination, without joining.
  void CopyTo(CBinaryStream& destination) const;
  // Joins all chunks into the flat block and returns it; null when nothing
  // was written. After Load it is the loaded view.
  const CMemoryInfo* Memory();
  // Views the given bytes (not copied); position 0.
  void Load(const uint8_t* bytes, size_t count);
  // Copies count bytes when that many remain; otherwise copies nothing and
  // returns true (failure) leaving the destination untouched.
  bool Read(void* destination, size_t count);
  // Bytes between the position and the end of the flat block.
  size_t Remaining() const;
  // The flat block's bytes at the current position (null when none).
  const uint8_t* Cursor() const;
  size_t Position() const { return position; }
  void SetPosition(size_t p) { position = p; }
  void Reset();
  // Number of chunks, for tests of the growth rule.
  size_t ChunkCount() const { return chunks.size(); }
  size_t ChunkCapacity(size_t i) const;

 private:
  struct CChunk {
    std::unique_ptr<CMemoryInfo> block;
    size_t used = 0;
  };
  std::list<CChunk> chunks;
  std::unique_ptr<CMemoryInfo> flat;
  bool flatCurrent = false;  // flat already joins every chunk
  size_t position = 0;
  size_t used = 0;
  size_t free = 0;
};

}  // namespace corvane

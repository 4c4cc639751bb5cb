/*
 * A byte stream written as a list of chunks and read from one flat block. Writes fill the last
 * chunk, and used and free track that chunk's fill and spare room. WriteFront, RemoveFront and
 * Append add or drop whole chunks and reset those counters to the back chunk. Memory joins all
 * chunks into the flat block and caches it until a change clears flatCurrent; Load instead points
 * the flat block at outside bytes. Read, Remaining and Cursor use only the flat block. position
 * counts bytes written while writing and is the read offset while reading.
 */
#include "base/binary_stream.h"

#include <algorithm>
#include <cstring>

namespace corvane {

// An owning block of n uninitialised bytes.
CBinaryStream::CMemoryInfo::CMemoryInfo(size_t n) : size(n), data(new uint8_t[n]), owned(true) {}

// Without copy the block borrows the bytes, never frees them, and the caller must keep them alive.
CBinaryStream::CMemoryInfo::CMemoryInfo(const uint8_t* bytes, size_t n, bool copy) : size(n), owned(copy) {
  if (copy) {
    data = new uint8_t[n];
    if (n > 0) std::memcpy(data, bytes, n);
  } else {
    data = const_cast<uint8_t*>(bytes);
  }
}

CBinaryStream::CMemoryInfo::~CMemoryInfo() {
  if (owned) delete[] data;
}

void CBinaryStream::Write(const void* bytes, size_t count) {
  if (count == 0) return;
  flatCurrent = false;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  size_t left = count;
  while (left > 0) {
    // free is 0 for an empty stream and after a full front-written chunk.
    if (free == 0) {
      // Doubling keeps the number of chunks logarithmic in the bytes written;
      // a large write gets a chunk of its own size.
      size_t capacity = std::max({2 * used, count, size_t{1024}});
      chunks.push_back(CChunk{std::make_unique<CMemoryInfo>(capacity), 0});
      used = 0;
      free = capacity;
    }
    CChunk& last = chunks.back();
    size_t n = std::min(left, free);
    std::memcpy(last.block->data + last.used, p, n);
    last.used += n;
    used += n;
    free -= n;
    p += n;
    left -= n;
  }
  position += count;
}

void CBinaryStream::WriteFront(const void* bytes, size_t count) {
  flatCurrent = false;
  bool wasEmpty = chunks.empty();
  // The copied chunk is exactly full. Only when it is the sole chunk do the counters switch to it.
  chunks.push_front(CChunk{std::make_unique<CMemoryInfo>(static_cast<const uint8_t*>(bytes), count, true), count});
  if (wasEmpty) {
    used = count;
    free = 0;
  }
  position += count;
}

void CBinaryStream::RemoveFront() {
  if (chunks.empty()) return;
  flatCurrent = false;
  size_t n = chunks.front().used;
  chunks.pop_front();
  // Clamped so position does not wrap below zero.
  position = position >= n ? position - n : 0;
  if (chunks.empty()) {
    used = 0;
    free = 0;
  } else {
    used = chunks.back().used;
    free = chunks.back().block->size - chunks.back().used;
  }
}

void CBinaryStream::Append(CBinaryStream& other, bool atFront) {
  // Appending a stream to itself does nothing and does not reset it.
  if (&other == this) return;
  size_t moved = 0;
  for (const CChunk& c : other.chunks) moved += c.used;
  if (!other.chunks.empty()) {
    flatCurrent = false;
    // splice moves the chunk nodes without copying bytes. Reset below then clears the rest of
    // other.
    chunks.splice(atFront ? chunks.begin() : chunks.end(), other.chunks);
    used = chunks.back().used;
    free = chunks.back().block->size - chunks.back().used;
    position += moved;
  }
  other.Reset();
}

void CBinaryStream::CopyTo(CBinaryStream& destination) const {
  // Goes through Write, so destination gets its own copy of the bytes while this stream is
  // unchanged.
  for (const CChunk& c : chunks) destination.Write(c.block->data, c.used);
}

const CBinaryStream::CMemoryInfo* CBinaryStream::Memory() {
  // With no chunks, returns the block from Load, or null.
  if (chunks.empty()) return flat.get();
  if (flatCurrent) return flat.get();
  size_t total = 0;
  for (const CChunk& c : chunks) total += c.used;
  auto joined = std::make_unique<CMemoryInfo>(total);
  size_t at = 0;
  for (const CChunk& c : chunks) {
    if (c.used > 0) std::memcpy(joined->data + at, c.block->data, c.used);
    at += c.used;
  }
  // Replacing the cache frees the previous block, so a pointer from an earlier call does not
  // outlive this.
  flat = std::move(joined);
  flatCurrent = true;
  return flat.get();
}

// Reset drops all chunks, leaving a read view of the bytes from offset 0.
void CBinaryStream::Load(const uint8_t* bytes, size_t count) {
  Reset();
  flat = std::make_unique<CMemoryInfo>(bytes, count, false);
}

bool CBinaryStream::Read(void* destination, size_t count) {
  // All or nothing: a short stream reads nothing, keeps position and returns true.
  if (count > Remaining()) return true;
  if (count > 0) std::memcpy(destination, flat->data + position, count);
  position += count;
  return false;
}

size_t CBinaryStream::Remaining() const {
  if (!flat || position >= flat->size) return 0;
  return flat->size - position;
}

const uint8_t* CBinaryStream::Cursor() const {
  // At position == size this is a one-past-end pointer with nothing to read.
  if (!flat || !flat->data || position > flat->size) return nullptr;
  return flat->data + position;
}

void CBinaryStream::Reset() {
  chunks.clear();
  flat.reset();
  flatCurrent = false;
  position = 0;
  used = 0;
  free = 0;
}

// Capacity of the i-th chunk from the front, or 0 past the end.
size_t CBinaryStream::ChunkCapacity(size_t i) const {
  for (const CChunk& c : chunks) {
    if (i == 0) return c.block->size;
    --i;
  }
  return 0;
}

}  // namespace corvane

/*
 * Tests a chunked byte stream. Writes fill a chunk and then spill into a new one, and Memory joins
 * only the used bytes of every chunk. WriteFront, Append and RemoveFront move whole chunks around,
 * and Append empties its source. Load gives a read view over caller memory, where Read either
 * copies all requested bytes or none.
 */
#include "base/binary_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Turns the joined memory into a vector; a null result becomes an empty vector so an empty stream
// compares cleanly.
std::vector<uint8_t> Bytes(const CBinaryStream::CMemoryInfo* m) {
  if (!m) return {};
  return std::vector<uint8_t>(m->data, m->data + m->size);
}

TEST(BinaryStream, SingleByteWritesGrowByDoubling) {
  CBinaryStream s;
  std::vector<uint8_t> expected;
  // 3000 one-byte writes overflow the first 1024-byte chunk. The second chunk doubles to 2048,
  // giving 3072 bytes in all, so two chunks are enough.
  for (int i = 0; i < 3000; ++i) {
    uint8_t b = static_cast<uint8_t>(i * 7);
    s.Write(&b, 1);
    expected.push_back(b);
  }
  ASSERT_EQ(s.ChunkCount(), 2u);
  EXPECT_EQ(s.ChunkCapacity(0), 1024u);
  EXPECT_EQ(s.ChunkCapacity(1), 2048u);
  EXPECT_EQ(s.Position(), 3000u);
  // Only the used part of the last chunk is joined.
  EXPECT_EQ(Bytes(s.Memory()), expected);
}

TEST(BinaryStream, LargeWriteSpillsIntoChunkOfItsOwnSize) {
  CBinaryStream s;
  std::vector<uint8_t> a(1000, 1), b(5000, 2);
  s.Write(a.data(), a.size());
  s.Write(b.data(), b.size());
  // 24 bytes fill the first chunk; the rest goes to a chunk of max(2048, 5000, 1024).
  ASSERT_EQ(s.ChunkCount(), 2u);
  EXPECT_EQ(s.ChunkCapacity(1), 5000u);
  std::vector<uint8_t> expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(Bytes(s.Memory()), expected);
}

TEST(BinaryStream, MemoryOfEmptyStreamIsNull) {
  CBinaryStream s;
  EXPECT_EQ(s.Memory(), nullptr);
}

TEST(BinaryStream, WriteFrontAndAppendKeepOrder) {
  CBinaryStream s, other, front;
  s.Write("cd", 2);
  s.WriteFront("ab", 2);
  other.Write("ef", 2);
  s.Append(other, false);
  front.Write("01", 2);
  s.Append(front, true);
  // After Append the sources are empty: other has no memory and front has no chunks.
  EXPECT_EQ(other.Memory(), nullptr);
  EXPECT_EQ(front.ChunkCount(), 0u);
  EXPECT_EQ(s.Position(), 8u);
  std::vector<uint8_t> joined = Bytes(s.Memory());
  // Append with true puts front's chunk first, giving 01, ab, cd, ef.
  EXPECT_EQ(std::string(joined.begin(), joined.end()), "01abcdef");
  // Writing after an append continues in the moved last chunk.
  s.Write("g", 1);
  joined = Bytes(s.Memory());
  EXPECT_EQ(std::string(joined.begin(), joined.end()), "01abcdefg");
  // RemoveFront drops the first chunk, which is the two bytes 01.
  s.RemoveFront();
  joined = Bytes(s.Memory());
  EXPECT_EQ(std::string(joined.begin(), joined.end()), "abcdefg");
}

TEST(BinaryStream, ShortReadCopiesNothing) {
  const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7};
  CBinaryStream s;
  s.Load(data, sizeof data);
  uint8_t out[4] = {9, 9, 9, 9};
  // Read returns false on success. Here it takes bytes 1 to 4 and leaves 3 bytes remaining.
  ASSERT_FALSE(s.Read(out, 4));
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(s.Remaining(), 3u);
  uint8_t keep[4] = {9, 9, 9, 9};
  // Only 3 bytes are left, so the read fails, the buffer keeps its 9s and the position stays at 4.
  EXPECT_TRUE(s.Read(keep, 4));
  EXPECT_EQ(std::vector<uint8_t>(keep, keep + 4), std::vector<uint8_t>(4, 9));
  EXPECT_EQ(s.Position(), 4u);
  // A position past the end (set by a caller) reads nothing either.
  s.SetPosition(100);
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_EQ(s.Cursor(), nullptr);
  EXPECT_TRUE(s.Read(keep, 1));
}

TEST(BinaryStream, LoadViewsWithoutCopying) {
  uint8_t data[] = {1, 2, 3};
  CBinaryStream s;
  s.Load(data, sizeof data);
  // The change made after Load shows up in the read, proving the stream reads the caller's bytes
  // in place.
  data[0] = 42;
  uint8_t b = 0;
  ASSERT_FALSE(s.Read(&b, 1));
  EXPECT_EQ(b, 42);
  s.Reset();
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_EQ(s.Position(), 0u);
}

}  // namespace
}  // namespace corvane

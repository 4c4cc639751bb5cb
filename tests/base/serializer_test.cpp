/*
 * Tests the byte image CSerializer writes and how it reads such images back. An image is a
 * four-byte element count, then that many (tag, offset) pairs with offsets counted from the
 * image's first byte, then the data. Strings and nested objects carry a four-byte length, and a
 * nested object's bytes are its own complete image. Tag 0 gets no index entry and is read at the
 * cursor. Load and Read return false on success and true when data is missing or malformed, and
 * the destination then keeps its value. Hand-built raw images test the bounds checks.
 */
#include "base/serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the image bytes out. A serializer built with false has no image, and that case gives an
// empty vector.
Bytes ImageOf(CSerializer& s) {
  const CBinaryStream::CMemoryInfo* m = s.Image();
  if (!m) return {};
  return Bytes(m->data, m->data + m->size);
}

// Appends the low byte first, so 0x01020304 becomes 04 03 02 01, the order the layout tests
// expect.
void Put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies four bytes starting at the given offset; memcpy allows odd offsets such as 26. The caller
// must keep at + 4 within the vector.
uint32_t Get32(const Bytes& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A tagged image from raw parts: index pairs as given (offsets absolute),
// then the data bytes.
Bytes RawImage(const std::vector<std::pair<uint32_t, uint32_t>>& index, const Bytes& data) {
  // With one pair the header is 4 + 8 = 12 bytes, so offset 12 points at the first data byte; each
  // further pair moves that start by 8.
  Bytes out;
  Put32(out, static_cast<uint32_t>(index.size()));
  for (auto [tag, offset] : index) {
    Put32(out, tag);
    Put32(out, offset);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Each Read leaves its field alone when the tag is absent. Tests rely on this to check that
// missing members keep their values.
struct CPoint : ISerializable {
  int32_t x = 0;
  int32_t y = 0;
  std::string label;
  CPoint() = default;
  CPoint(int32_t x, int32_t y, std::string label) : x(x), y(y), label(std::move(label)) {}
  void Serialize(CSerializer& s) const override {
    s.Write(1, x);
    s.Write(2, y);
    s.Write(3, label);
  }
  void Deserialize(CSerializer& s) override {
    s.Read(1, x);
    s.Read(2, y);
    s.Read(3, label);
  }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y && label == o.label; }
};

struct COuter : ISerializable {
  CPoint inner;
  int32_t weight = 0;
  void Serialize(CSerializer& s) const override {
    s.Write(7, inner);
    s.Write(8, weight);
  }
  void Deserialize(CSerializer& s) override {
    s.Read(7, inner);
    s.Read(8, weight);
  }
};

// A 32-bit integer takes four little-endian bytes and a bool takes one byte. Tag 0 adds no index
// entry, so the count stays 0.
TEST(SerializerLayout, ImageWithoutTaggedElementsIsZeroCountThenData) {
  CSerializer s;
  s.Write(0, int32_t{0x01020304});
  s.Write(0, true);
  EXPECT_EQ(ImageOf(s), (Bytes{0, 0, 0, 0, 4, 3, 2, 1, 1}));
}

TEST(SerializerLayout, EmptyTaggedImageIsFourZeroBytes) {
  CSerializer s;
  EXPECT_EQ(ImageOf(s), (Bytes{0, 0, 0, 0}));
  CSerializer untagged(false);
  EXPECT_EQ(untagged.Image(), nullptr);
}

// The string's four-byte length 2 sits at 20, "ab" at 24 and 25, and the byte at 26, giving 27
// bytes. The index order is not assumed, hence the map.
TEST(SerializerLayout, IndexOffsetsCountFromFirstByte) {
  CSerializer s;
  s.Write(5, std::string("ab"));
  s.Write(9, uint8_t{0x7F});
  Bytes image = ImageOf(s);
  ASSERT_EQ(Get32(image, 0), 2u);
  // Header is 4 + 2 * 8 = 20 bytes; the string starts there, the byte after it.
  std::map<uint32_t, uint32_t> index{{Get32(image, 4), Get32(image, 8)}, {Get32(image, 12), Get32(image, 16)}};
  EXPECT_EQ(index, (std::map<uint32_t, uint32_t>{{5, 20}, {9, 26}}));
  EXPECT_EQ(Get32(image, 20), 2u);
  EXPECT_EQ(image[24], 'a');
  EXPECT_EQ(image[26], 0x7F);
  EXPECT_EQ(image.size(), 27u);
}

// Each nesting level restarts offsets at its own first byte, so the inner x sits at 28 in the
// inner image whatever its position in the outer one.
TEST(SerializerLayout, NestedInNestedHasOwnIndexAndOffsets) {
  COuter outer;
  outer.inner = CPoint(-1, 2, "p");
  outer.weight = 3;
  CSerializer s;
  s.Write(1, outer);
  Bytes image = ImageOf(s);
  // Top: count 1, (1, 12), then length L and the outer object's image.
  ASSERT_EQ(Get32(image, 0), 1u);
  EXPECT_EQ(Get32(image, 8), 12u);
  uint32_t outerLength = Get32(image, 12);
  // The length prefix at 12 covers everything after it: 16 bytes of header and prefix plus the
  // outer image.
  ASSERT_EQ(outerLength, image.size() - 16);
  Bytes outerImage(image.begin() + 16, image.end());
  // Outer: two entries, header 20; element 7 (nested) at 20, element 8 after it.
  ASSERT_EQ(Get32(outerImage, 0), 2u);
  std::map<uint32_t, uint32_t> outerIndex{{Get32(outerImage, 4), Get32(outerImage, 8)},
                                          {Get32(outerImage, 12), Get32(outerImage, 16)}};
  ASSERT_EQ(outerIndex.at(7), 20u);
  uint32_t innerLength = Get32(outerImage, 20);
  EXPECT_EQ(outerIndex.at(8), 24 + innerLength);
  EXPECT_EQ(Get32(outerImage, 24 + innerLength), 3u);
  Bytes innerImage(outerImage.begin() + 24, outerImage.begin() + 24 + innerLength);
  // Inner: three entries, header 28, so x at 28, y at 32, label at 36.
  ASSERT_EQ(Get32(innerImage, 0), 3u);
  std::map<uint32_t, uint32_t> innerIndex;
  for (int i = 0; i < 3; ++i) innerIndex[Get32(innerImage, 4 + 8 * i)] = Get32(innerImage, 8 + 8 * i);
  EXPECT_EQ(innerIndex, (std::map<uint32_t, uint32_t>{{1, 28}, {2, 32}, {3, 36}}));
  EXPECT_EQ(Get32(innerImage, 28), 0xFFFFFFFFu);
  // Label "p" is a four-byte length and one byte, so the inner image ends at 36 + 4 + 1 = 41.
  EXPECT_EQ(innerImage.size(), 36u + 4 + 1);
}

// Taking the image must not append the index to the data, or the second call and later writes
// would see it twice.
TEST(SerializerLayout, ImageTwiceAddsIndexOnce) {
  CSerializer s;
  s.Write(3, int32_t{1});
  Bytes first = ImageOf(s);
  EXPECT_EQ(ImageOf(s), first);
  // Writing after Image() continues the data; the next image indexes both.
  s.Write(4, int32_t{2});
  Bytes second = ImageOf(s);
  CSerializer r;
  ASSERT_FALSE(r.Load(second.data(), second.size()));
  int32_t a = 0, b = 0;
  EXPECT_FALSE(r.Read(3, a));
  EXPECT_FALSE(r.Read(4, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Header 4 + 2 * 8 = 20 bytes, plus two four-byte integers, gives 28 bytes.
  EXPECT_EQ(second.size(), 4u + 16 + 8);
}

TEST(SerializerLayout, TagZeroIsNeverIndexedAndRepeatedTagReplaces) {
  CSerializer s;
  s.Write(0, int32_t{10});
  s.Write(6, int32_t{20});
  // The second write to tag 6 takes over the index entry. The count below stays 1, and reading
  // gives 30.
  s.Write(6, int32_t{30});
  Bytes image = ImageOf(s);
  ASSERT_EQ(Get32(image, 0), 1u);
  EXPECT_EQ(Get32(image, 4), 6u);
  CSerializer r;
  ASSERT_FALSE(r.Load(image.data(), image.size()));
  EXPECT_FALSE(r.Has(0));
  int32_t v = 0;
  ASSERT_FALSE(r.Read(6, v));
  EXPECT_EQ(v, 30);
  // Tag 0 reads where the cursor is: just after the index at first.
  CSerializer seq;
  ASSERT_FALSE(seq.Load(image.data(), image.size()));
  // A fresh Load puts the cursor right after the 12-byte index, where the tag-0 value 10 was
  // written first.
  ASSERT_FALSE(seq.Read(0, v));
  EXPECT_EQ(v, 10);
}

TEST(SerializerLayout, AnyWithoutExtensionIsEmptyNestedImage) {
  ClearSerializerExtensions();
  CSerializer s;
  s.Write(65, std::any(3.5));
  // Without an extension the value becomes a nested image holding just a zero count: length 4 at
  // offset 12, then four zero bytes.
  EXPECT_EQ(ImageOf(s), (Bytes{1, 0, 0, 0, 65, 0, 0, 0, 12, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
  CSerializer r;
  Bytes image = ImageOf(s);
  ASSERT_FALSE(r.Load(image.data(), image.size()));
  std::any v = 7;
  // The nested image is there, but no extension takes it. Read reports it missing and the 7
  // survives.
  EXPECT_TRUE(r.Read(65, v));  // nobody reads it: ignored
  EXPECT_EQ(std::any_cast<int>(v), 7);
}

// Writes its tags out of order and one of them twice, holds a nested object,
// and with many lines outgrows the writer's buffer while its own image is
// still open.
struct CBulk : ISerializable {
  std::vector<std::string> lines;
  COuter outer;
  int32_t last = 0;
  void Serialize(CSerializer& s) const override {
    s.Write(9, int32_t{-1});
    s.Write(3, lines);
    s.Write(5, outer);
    s.Write(9, last);  // the index keeps this one
    s.Write(1, std::string("end"));
  }
  void Deserialize(CSerializer& s) override {
    s.Read(3, lines);
    s.Read(5, outer);
    s.Read(9, last);
  }
};

TEST(SerializerLayout, NestedImageIsTheObjectsOwnImageBehindItsLength) {
  // Zero, a few and thousands of lines cover an empty vector, a short one and one that outgrows
  // the buffer.
  for (size_t lineCount : {size_t{0}, size_t{3}, size_t{3000}}) {
    SCOPED_TRACE(lineCount);
    CBulk bulk;
    for (size_t i = 0; i < lineCount; ++i) bulk.lines.push_back("line " + std::to_string(i));
    bulk.outer.inner = CPoint(4, -5, "inner");
    bulk.outer.weight = 6;
    bulk.last = 7;
    CSerializer alone;
    bulk.Serialize(alone);
    const Bytes own = ImageOf(alone);

    // A long element first, so that the nested image starts well inside the
    // buffer and not on a boundary of its growth.
    const std::string filler(5000, 'x');
    CSerializer s;
    s.Write(1, filler);
    s.Write(2, bulk);
    const Bytes image = ImageOf(s);
    // The header for two entries is 20 bytes, the filler has a four-byte length and 5000 bytes, so
    // the nested element starts at 5024.
    const size_t at = 20 + 4 + filler.size();
    ASSERT_EQ(Get32(image, 0), 2u);
    EXPECT_EQ(Get32(image, 16), at);
    ASSERT_EQ(image.size(), at + 4 + own.size());
    EXPECT_EQ(Get32(image, at), own.size());
    EXPECT_EQ(Bytes(image.begin() + static_cast<std::ptrdiff_t>(at + 4), image.end()), own);

    CSerializer r;
    ASSERT_FALSE(r.Load(image.data(), image.size()));
    CBulk back;
    ASSERT_FALSE(r.Read(2, back));
    EXPECT_EQ(back.lines, bulk.lines);
    EXPECT_EQ(back.outer.inner, bulk.outer.inner);
    EXPECT_EQ(back.last, 7);
    // Writing the read-back object again must give the very same bytes; any field lost in the
    // round trip would show here.
    CSerializer again;
    again.Write(1, filler);
    again.Write(2, back);
    EXPECT_EQ(ImageOf(again), image);
  }
}

// Holds std::pair<int32_t, std::string> values in std::any.
class CPairExtension : public ISerializerExtension {
 public:
  using Pair = std::pair<int32_t, std::string>;
  // Returns false for values that are not a Pair, so the value can go to another registered
  // extension.
  bool SerializeValue(CSerializer& s, const std::any& value) override {
    const Pair* p = std::any_cast<Pair>(&value);
    if (!p) return false;
    s.Write(1, p->first);
    s.Write(2, p->second);
    return true;
  }
  bool DeserializeValue(CSerializer& s, std::any& value) override {
    // Tag 1 tells whether the nested image was written by this extension. Without it the value is
    // left untouched and false is returned.
    if (!s.Has(1)) return false;
    Pair p;
    s.Read(1, p.first);
    s.Read(2, p.second);
    value = p;
    return true;
  }
};

// Writes into one serializer, reads back from its image with another.
class SerializerRoundTrip : public ::testing::Test {
 protected:
  // The extension list is shared across serializers, so clearing it keeps one test's registration
  // out of the next.
  void TearDown() override { ClearSerializerExtensions(); }
  CSerializer& Reader() {
    // The image is kept in a member so its bytes stay alive for as long as the reader is used.
    image = ImageOf(writer);
    EXPECT_FALSE(reader.Load(image.data(), image.size()));
    return reader;
  }
  CSerializer writer;
  CSerializer reader;
  Bytes image;
};

TEST_F(SerializerRoundTrip, ScalarsAndStrings) {
  writer.Write(1, true);
  writer.Write(2, uint8_t{200});
  writer.Write(3, int32_t{-123456});
  writer.Write(4, uint32_t{0xFFFFFFFEu});
  // The explicit length keeps the embedded NUL and the trailing 0x5C byte. Reading must give back
  // all five bytes.
  writer.Write(5, std::string("a\0b\x83\x5C", 5));
  writer.Write(6, std::string());
  CSerializer& r = Reader();
  bool b = false;
  uint8_t u8 = 0;
  int32_t i = 0;
  uint32_t u = 0;
  std::string str, empty = "x";
  EXPECT_FALSE(r.Read(1, b));
  EXPECT_FALSE(r.Read(2, u8));
  EXPECT_FALSE(r.Read(3, i));
  EXPECT_FALSE(r.Read(4, u));
  EXPECT_FALSE(r.Read(5, str));
  EXPECT_FALSE(r.Read(6, empty));
  EXPECT_TRUE(b);
  EXPECT_EQ(u8, 200);
  EXPECT_EQ(i, -123456);
  EXPECT_EQ(u, 0xFFFFFFFEu);
  EXPECT_EQ(str, std::string("a\0b\x83\x5C", 5));
  EXPECT_EQ(empty, "");
}

TEST_F(SerializerRoundTrip, Containers) {
  std::map<std::string, std::set<int32_t>> marks{{"a.iet", {1, 5, 9}}, {"b.iet", {}}, {"", {-1}}};
  std::vector<std::string> names{"x", "", "zz"};
  std::list<int32_t> numbers{3, 1, 2};
  std::set<std::string> layers{"msg", "bg"};
  std::unordered_map<std::string, std::string> vars{{"g.a", "1"}, {"g.b", ""}};
  std::map<int32_t, std::vector<bool>> flags{{-5, {true, false, true}}};
  writer.Write(1, marks);
  writer.Write(2, names);
  writer.Write(3, numbers);
  writer.Write(4, layers);
  writer.Write(5, vars);
  writer.Write(6, flags);
  CSerializer& r = Reader();
  // Destinations start with stale entries, so an equal result shows that Read replaces container
  // contents rather than merging into them.
  decltype(marks) marks2{{"stale", {0}}};
  decltype(names) names2{"stale"};
  decltype(numbers) numbers2{0};
  decltype(layers) layers2{"stale"};
  decltype(vars) vars2{{"stale", ""}};
  decltype(flags) flags2;
  EXPECT_FALSE(r.Read(1, marks2));
  EXPECT_FALSE(r.Read(2, names2));
  EXPECT_FALSE(r.Read(3, numbers2));
  EXPECT_FALSE(r.Read(4, layers2));
  EXPECT_FALSE(r.Read(5, vars2));
  EXPECT_FALSE(r.Read(6, flags2));
  EXPECT_EQ(marks2, marks);
  EXPECT_EQ(names2, names);
  EXPECT_EQ(numbers2, numbers);
  EXPECT_EQ(layers2, layers);
  EXPECT_EQ(vars2, vars);
  EXPECT_EQ(flags2, flags);
}

TEST_F(SerializerRoundTrip, NestedObjectsByValueAndPointer) {
  std::deque<CPoint> stack{CPoint(1, 2, "a"), CPoint(3, 4, "")};
  std::map<std::string, std::vector<CPoint>> pages{{"msg", {CPoint(5, 6, "m")}}, {"empty", {}}};
  auto shared = std::make_shared<CPoint>(7, 8, "s");
  std::shared_ptr<CPoint> null;
  COuter outer;
  outer.inner = CPoint(9, 10, "in");
  outer.weight = 11;
  writer.Write(1, stack);
  writer.Write(2, pages);
  writer.Write(3, shared);
  writer.Write(4, null);
  writer.Write(5, outer);
  writer.Write(6, std::vector<std::shared_ptr<CPoint>>{shared, shared});
  CSerializer& r = Reader();
  std::deque<CPoint> stack2;
  decltype(pages) pages2;
  std::shared_ptr<CPoint> shared2;
  std::unique_ptr<CPoint> fromNull;
  COuter outer2;
  std::vector<std::shared_ptr<CPoint>> pointers;
  EXPECT_FALSE(r.Read(1, stack2));
  EXPECT_FALSE(r.Read(2, pages2));
  EXPECT_FALSE(r.Read(3, shared2));
  // A null pointer still reads into the unique_ptr as a default CPoint, not as null, as the checks
  // below expect.
  EXPECT_FALSE(r.Read(4, fromNull));
  EXPECT_FALSE(r.Read(5, outer2));
  EXPECT_FALSE(r.Read(6, pointers));
  EXPECT_EQ(stack2, stack);
  EXPECT_EQ(pages2, pages);
  ASSERT_TRUE(shared2);
  EXPECT_EQ(*shared2, *shared);
  ASSERT_TRUE(fromNull);
  EXPECT_EQ(*fromNull, CPoint());
  EXPECT_EQ(outer2.inner, outer.inner);
  EXPECT_EQ(outer2.weight, 11);
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(*pointers[1], *shared);
}

TEST_F(SerializerRoundTrip, TypeErasedValuesThroughFirstAcceptingExtension) {
  RegisterSerializerExtension(std::make_shared<CPairExtension>());
  std::vector<std::any> recipes{CPairExtension::Pair{1, "fade"}, CPairExtension::Pair{2, "move"}};
  writer.Write(13, std::map<std::string, std::vector<std::any>>{{"message0", recipes}});
  CSerializer& r = Reader();
  std::map<std::string, std::vector<std::any>> read;
  ASSERT_FALSE(r.Read(13, read));
  ASSERT_EQ(read["message0"].size(), 2u);
  EXPECT_EQ(std::any_cast<CPairExtension::Pair>(read["message0"][1]), (CPairExtension::Pair{2, "move"}));
}

TEST_F(SerializerRoundTrip, MissingTagLeavesDestination) {
  writer.Write(4, int32_t{1});
  CSerializer& r = Reader();
  int32_t v = 99;
  std::string s = "keep";
  std::vector<int32_t> c{1, 2};
  CPoint p(1, 1, "keep");
  // Every kind of destination reports the absent tag 5 as missing and keeps its prior value.
  EXPECT_TRUE(r.Read(5, v));
  EXPECT_TRUE(r.Read(5, s));
  EXPECT_TRUE(r.Read(5, c));
  EXPECT_TRUE(r.Read(5, p));
  EXPECT_EQ(v, 99);
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(c, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(p, CPoint(1, 1, "keep"));
}

TEST_F(SerializerRoundTrip, NestedObjectMissingMembersKeepTheirValues) {
  // An older writer that knew only x: y and label keep their defaults.
  struct COld : ISerializable {
    void Serialize(CSerializer& s) const override { s.Write(1, int32_t{42}); }
    void Deserialize(CSerializer&) override {}
  };
  writer.Write(1, COld());
  CSerializer& r = Reader();
  // CPoint reads tag 1 from the old image, while y and label are absent and keep 7 and "default".
  CPoint p(0, 7, "default");
  ASSERT_FALSE(r.Read(1, p));
  EXPECT_EQ(p, CPoint(42, 7, "default"));
}

TEST(SerializerRead, AnyNonzeroByteReadsAsTrue) {
  // Offset 12 is the single data byte 2; any nonzero byte reads as true.
  Bytes image = RawImage({{1, 12}}, {2});
  CSerializer r;
  ASSERT_FALSE(r.Load(image.data(), image.size()));
  bool b = false;
  ASSERT_FALSE(r.Read(1, b));
  EXPECT_TRUE(b);
}

// Malformed images: each case must read as missing, leave the destination
// exactly as it was, and not crash or allocate for a claimed huge count.
struct CMalformedCase {
  const char* name;
  Bytes image;
  // Expected Load result: true only when the count or index itself cannot be read.
  bool loadFails;
  std::function<bool(CSerializer&)> readsAsMissing;
};

template <class T>
std::function<bool(CSerializer&)> Missing(uint32_t tag, T sentinel) {
  return [tag, sentinel](CSerializer& s) {
    T v = sentinel;
    return s.Read(tag, v) && v == sentinel;
  };
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes U32(uint32_t v) {
  Bytes b;
  Put32(b, v);
  return b;
}

TEST(SerializerRead, MalformedImagesReadAsMissing) {
  const std::vector<int32_t> ints{5};
  const std::map<std::string, std::set<int32_t>> marks{{"k", {1}}};
  const CPoint point(1, 2, "keep");
  std::vector<CMalformedCase> cases = {
      {"empty input", {}, true, Missing(1, int32_t{5})},
      {"count cut short", {1, 0}, true, Missing(1, int32_t{5})},
      {"index claims 2^32-1 entries", Concat({U32(0xFFFFFFFF), U32(1), U32(12)}), true, Missing(1, int32_t{5})},
      {"offset past the end", RawImage({{1, 100}}, U32(7)), false, Missing(1, int32_t{5})},
      {"offset inside the index", RawImage({{1, 4}}, U32(7)), false, Missing(1, int32_t{5})},
      {"offset at the very end", RawImage({{1, 16}}, U32(7)), false, Missing(1, int32_t{5})},
      {"integer cut to 3 bytes", RawImage({{1, 12}}, {1, 2, 3}), false, Missing(1, int32_t{5})},
      {"string length past the end", RawImage({{1, 12}}, Concat({U32(100), {'a', 'b'}})), false,
       Missing(1, std::string("keep"))},
      {"string length 2^32-1", RawImage({{1, 12}}, Concat({U32(0xFFFFFFFF), {'a'}})), false,
       Missing(1, std::string("keep"))},
      {"vector count 4 billion", RawImage({{1, 12}}, Concat({U32(4000000000u), U32(1), U32(2)})), false,
       Missing(1, ints)},
      {"vector count exceeds bytes by one element", RawImage({{1, 12}}, Concat({U32(3), U32(1), U32(2)})), false,
       Missing(1, ints)},
      {"map count 2^32-1", RawImage({{1, 12}}, Concat({U32(0xFFFFFFFF), U32(1), {'k'}, U32(0)})), false,
       Missing(1, marks)},
      {"inner set truncated",
       RawImage({{1, 12}}, Concat({U32(1), U32(1), {'k'}, U32(2), U32(1)})), false, Missing(1, marks)},
      {"nested length past the end", RawImage({{1, 12}}, Concat({U32(40), U32(0)})), false, Missing(1, point)},
      {"nested image shorter than its count", RawImage({{1, 12}}, Concat({U32(2), {0, 0}})), false,
       Missing(1, point)},
      {"nested index claims too many entries", RawImage({{1, 12}}, Concat({U32(8), U32(1000), U32(1)})), false,
       Missing(1, point)},
  };
  for (const CMalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSerializer r;
    // Even when Load fails, Read must still answer missing rather than reading stale state.
    EXPECT_EQ(r.Load(c.image.data(), c.image.size()), c.loadFails);
    EXPECT_TRUE(c.readsAsMissing(r));
  }
}

TEST(SerializerRead, VectorCountExactlyFillingTheRestIsAccepted) {
  // Count 2 needs exactly the 8 bytes that remain; the check must accept this boundary.
  Bytes image = RawImage({{1, 12}}, Concat({U32(2), U32(1), U32(2)}));
  CSerializer r;
  ASSERT_FALSE(r.Load(image.data(), image.size()));
  std::vector<int32_t> v;
  ASSERT_FALSE(r.Read(1, v));
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2}));
}

TEST(SerializerRead, NestedMemberWithBadOffsetIsMissingOthersRead) {
  // Inner image: two entries, x at 20 and y pointing far past its own end,
  // though still inside the outer image: the bounds are the nested image's.
  Bytes inner = RawImage({{1, 20}, {2, 30}}, U32(9));
  // The inner image is 24 bytes, so its offset 30 lies past its own end. Counted from the outer
  // image it would be 46, inside the 48 bytes, so only bounds taken from the inner image reject
  // it.
  Bytes image = RawImage({{1, 12}}, Concat({U32(static_cast<uint32_t>(inner.size())), inner, U32(77), U32(77)}));
  CSerializer r;
  ASSERT_FALSE(r.Load(image.data(), image.size()));
  CPoint p(0, 5, "");
  ASSERT_FALSE(r.Read(1, p));
  // x reads 9 while y keeps 5, so one bad member does not spoil the rest of the object.
  EXPECT_EQ(p, CPoint(9, 5, ""));
}

TEST(SerializerRead, EveryPrefixOfAnImageReadsTrueValuesOrNothing) {
  CSerializer w;
  std::map<std::string, std::set<int32_t>> marks{{"a", {1, 2}}, {"b", {3}}};
  std::deque<CPoint> stack{CPoint(1, 2, "x"), CPoint(3, 4, "yy")};
  w.Write(1, marks);
  w.Write(2, std::string("text"));
  w.Write(3, stack);
  w.Write(4, int32_t{-7});
  Bytes full = ImageOf(w);
  for (size_t n = 0; n <= full.size(); ++n) {
    SCOPED_TRACE(n);
    Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    CSerializer r;
    // Short prefixes cannot load, so the result is ignored and only what Read yields is checked.
    r.Load(cut.data(), cut.size());
    auto sentinelMarks = marks;
    sentinelMarks["sentinel"] = {};
    auto m = sentinelMarks;
    std::string s = "sentinel";
    std::deque<CPoint> st{CPoint()};
    int32_t i = 1;
    bool missing1 = r.Read(1, m);
    EXPECT_EQ(m, missing1 ? sentinelMarks : marks);
    bool missing2 = r.Read(2, s);
    EXPECT_EQ(s, missing2 ? "sentinel" : "text");
    // Nested lengths are checked, so a cut never yields a half-read point.
    bool missing3 = r.Read(3, st);
    EXPECT_EQ(st, missing3 ? std::deque<CPoint>{CPoint()} : stack);
    bool missing4 = r.Read(4, i);
    EXPECT_EQ(i, missing4 ? 1 : -7);
    // Tag 4 was written last, so only the whole image holds its value.
    EXPECT_EQ(missing4, n < full.size());
  }
}

}  // namespace
}  // namespace corvane

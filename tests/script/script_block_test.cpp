// Script blocks through the tagged serialiser, including the old text layout.
#include "script/script_block.h"

#include <gtest/gtest.h>

#include "base/serializer.h"

namespace corvane {
namespace {

// Copies the writer's image into a fresh reader, which Load returns false for on success, and
// deserializes into into. into is taken by value, so elements absent from the image keep their
// starting values. A null image is recorded as a failure, and into comes back unchanged.
CScriptBlock RoundTrip(CSerializer& writer, CScriptBlock into) {
  const CBinaryStream::CMemoryInfo* image = writer.Image();
  EXPECT_NE(image, nullptr);
  if (!image) return into;
  std::vector<uint8_t> bytes(image->data, image->data + image->size);
  CSerializer reader;
  EXPECT_FALSE(reader.Load(bytes.data(), bytes.size()));
  into.Deserialize(reader);
  return into;
}

TEST(ScriptBlock, SerializesLineNameAndParams) {
  CScriptBlock block("jump", {{"file", "a.iet"}, {"label", "x y"}, {"", "\x83\x5C"}}, 42);
  CSerializer writer;
  block.Serialize(writer);
  EXPECT_EQ(RoundTrip(writer, CScriptBlock()), block);
}

// Element 1 set to 0 marks text. Element 2 becomes the line, and element 3 becomes the data
// parameter of a print block.
TEST(ScriptBlock, OldTextLayoutReadsAsPrint) {
  CSerializer writer;
  writer.Write(1, int32_t{0});
  writer.Write(2, int32_t{7});
  writer.Write(3, std::string("text"));
  EXPECT_EQ(RoundTrip(writer, CScriptBlock()), CScriptBlock("print", {{"data", "text"}}, 7));
}

TEST(ScriptBlock, ElementOneOtherThanZeroIsATag) {
  CSerializer writer;
  writer.Write(1, int32_t{1});
  writer.Write(3, std::string("l"));
  // Absent elements leave the members as they were.
  EXPECT_EQ(RoundTrip(writer, CScriptBlock("x", {{"a", "1"}}, 5)), CScriptBlock("l", {{"a", "1"}}, 5));
}

// Get gives "" for a missing key. Flag is true for any present value other than "0", the empty
// value included.
TEST(ScriptBlock, ParameterAccess) {
  CScriptBlock block("t", {{"on", "1"}, {"off", "0"}, {"empty", ""}}, 1);
  EXPECT_EQ(block.Get("on"), "1");
  EXPECT_EQ(block.Get("missing"), "");
  EXPECT_TRUE(block.Flag("on"));
  EXPECT_TRUE(block.Flag("empty"));
  EXPECT_FALSE(block.Flag("off"));
  EXPECT_FALSE(block.Flag("missing"));
}

}  // namespace
}  // namespace corvane

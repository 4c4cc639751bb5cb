/*
 * Round-trips CCorvaneVariables through CSerializer images and checks what each load path brings
 * back. ImageOf and ImageOfPrefix capture the bytes that Serialize or SaveByPrefix write. Restore
 * and Merge feed bytes back through Load and then Deserialize or LoadMerge, stopping early when
 * Load rejects them. The image holds element 1 for quoteCharacters, element 2 for the slot
 * variables and element 3 for the scope deque, as the reference writer in the last test spells
 * out. The tests cover prefixed names, stale entries, nested scopes, absent elements, truncated
 * input and byte order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/serializer.h"
#include "vars/corvane_variables.h"

namespace corvane {
namespace {

// The vector copies the image while writer is still alive, so the returned bytes do not depend on
// the serializer's buffer.
std::vector<uint8_t> ImageOf(const ISerializable& object) {
  CSerializer writer;
  object.Serialize(writer);
  const CBinaryStream::CMemoryInfo* image = writer.Image();
  return std::vector<uint8_t>(image->data, image->data + image->size);
}

// Writes only what SaveByPrefix emits for names starting with prefix, under tag. With an empty
// prefix the image holds element 2 alone, as MissingElementsChangeNothing relies on.
std::vector<uint8_t> ImageOfPrefix(const CCorvaneVariables& store, const std::string& prefix, uint32_t tag) {
  CSerializer writer;
  store.SaveByPrefix(writer, prefix, tag);
  const CBinaryStream::CMemoryInfo* image = writer.Image();
  return std::vector<uint8_t>(image->data, image->data + image->size);
}

// Returns true on failure, like the engine's loaders.
bool Restore(ISerializable& object, const std::vector<uint8_t>& bytes) {
  CSerializer reader;
  if (reader.Load(bytes.data(), bytes.size())) return true;
  object.Deserialize(reader);
  return false;
}

// Like Restore, but LoadMerge also takes a tag. In MissingElementsChangeNothing, an image written
// under 2 and merged with 5 adds nothing.
bool Merge(CCorvaneVariables& store, const std::vector<uint8_t>& bytes, uint32_t tag) {
  CSerializer reader;
  if (reader.Load(bytes.data(), bytes.size())) return true;
  store.LoadMerge(reader, tag);
  return false;
}

class SlotImageTest : public ::testing::Test {
 protected:
  // Plain names sit beside g., s. and t. names so each test can see which group an image carries.
  // The integers and the high bytes check that values come back as unchanged text.
  void SetUp() override {
    saved.quoteCharacters = {'\'', '@'};
    saved.SetInt("x", 5);
    saved.SetString("label", "\x83\x5c");
    saved.SetInt("g.y", 2);
    saved.SetString("s.z", "on");
    saved.SetInt("t.w", 9);
  }
  CCorvaneVariables saved;
};

TEST_F(SlotImageTest, OnlySlotVariablesComeBackAndAsStrings) {
  CCorvaneVariables loaded;
  // "stale" must be gone after Restore, because element 2 replaces the map instead of adding to
  // it.
  loaded.SetInt("stale", 1);
  ASSERT_FALSE(Restore(loaded, ImageOf(saved)));

  EXPECT_EQ(loaded.quoteCharacters, saved.quoteCharacters);
  std::map<std::string, std::string> all;
  loaded.ExportAll(all);
  // Only x and label come back: the slot image leaves out every g., s. and t. name.
  EXPECT_EQ(all, (std::map<std::string, std::string>{{"x", "5"}, {"label", "\x83\x5c"}}));
  // An integer saved through the slot image is restored as the string "5", and GetInt still reads
  // it as 5.
  EXPECT_TRUE(loaded.Find("x")->IsString());
  EXPECT_EQ(loaded.GetInt("x"), 5);
  // Restoring must not mark g. or s. names as new.
  EXPECT_FALSE(loaded.TakeGlobalDirty());
  EXPECT_FALSE(loaded.TakeSystemDirty());
}

TEST_F(SlotImageTest, GlobalAndSystemFilesMergeWithoutDirtyFlags) {
  CCorvaneVariables loaded;
  ASSERT_FALSE(Restore(loaded, ImageOf(saved)));
  saved.SetInt("g.y", 3);  // the file holds the newest value
  // The g. and s. files are saved and merged under the same tag 7, so LoadMerge applies them.
  ASSERT_FALSE(Merge(loaded, ImageOfPrefix(saved, "g.", 7), 7));
  ASSERT_FALSE(Merge(loaded, ImageOfPrefix(saved, "s.", 7), 7));

  EXPECT_EQ(loaded.GetString("g.y"), "3");
  EXPECT_EQ(loaded.GetString("s.z"), "on");
  EXPECT_EQ(loaded.GetString("x"), "5");
  // t. names are in neither the slot image nor either prefix file, so merging never creates them.
  EXPECT_EQ(loaded.Find("t.w"), nullptr);
  // Merging adds new g. and s. names, yet both dirty flags stay clear.
  EXPECT_FALSE(loaded.TakeGlobalDirty());
  EXPECT_FALSE(loaded.TakeSystemDirty());
}

TEST_F(SlotImageTest, MissingElementsChangeNothing) {
  CCorvaneVariables loaded;
  loaded.quoteCharacters = {'"'};
  loaded.SetInt("kept", 1);
  loaded.PushScope();
  // An image that holds element 2 only, under another tag for LoadMerge.
  std::vector<uint8_t> onlyVariables = ImageOfPrefix(saved, "", 2);
  ASSERT_FALSE(Merge(loaded, onlyVariables, 5));
  EXPECT_EQ(loaded.Find("x"), nullptr);

  // Restore takes no tag, so the same bytes that LoadMerge ignored now replace the map.
  ASSERT_FALSE(Restore(loaded, onlyVariables));
  // With elements 1 and 3 absent, quoteCharacters and the pushed scope keep their earlier values.
  EXPECT_EQ(loaded.quoteCharacters, (std::set<unsigned char>{'"'}));
  EXPECT_EQ(loaded.ScopeCount(), 1u);
  EXPECT_EQ(loaded.Find("kept"), nullptr);  // element 2 replaces the map
  EXPECT_EQ(loaded.GetString("t.w"), "9");  // written by prefix "", so present
}

TEST(ScopeImageTest, ScopesComeBackOldestFirstAndOneLevelDeep) {
  CCorvaneVariables saved;
  saved.PushScope();
  saved.TopScope()->SetInt("depth", 1);
  saved.PushScope();
  saved.TopScope()->SetString("depth", "2");
  // A scope holding a scope of its own: restoring must not rebuild it.
  saved.TopScope()->PushScope();
  saved.TopScope()->TopScope()->SetInt("hidden", 1);

  CCorvaneVariables loaded;
  // Set before Restore so the test can check that rebuilt scopes take the store's charsetCode.
  loaded.charsetCode = 2;
  ASSERT_FALSE(Restore(loaded, ImageOf(saved)));
  ASSERT_EQ(loaded.ScopeCount(), 2u);
  EXPECT_EQ(loaded.GetString("depth"), "2");
  EXPECT_TRUE(loaded.Find("depth")->IsString());
  // The inner scope pushed into the saved top scope is not rebuilt, so each restored scope has no
  // scopes of its own.
  EXPECT_EQ(loaded.TopScope()->ScopeCount(), 0u);
  EXPECT_EQ(loaded.TopScope()->charsetCode, 2);
  loaded.PopScope();
  EXPECT_EQ(loaded.GetString("depth"), "1");
  EXPECT_TRUE(loaded.Find("depth")->IsString());
  EXPECT_EQ(loaded.TopScope()->ScopeCount(), 0u);
}

// Save files are untrusted: every cut of a valid image either fails to load
// or restores without reading outside the bytes (the sanitizer build checks).
TEST(ScopeImageTest, TruncatedImagesAreHarmless) {
  CCorvaneVariables saved;
  saved.quoteCharacters = {'\''};
  saved.SetString("a", "value");
  saved.PushScope();
  saved.TopScope()->SetInt("p", 1);
  std::vector<uint8_t> image = ImageOf(saved);
  // Tries every strict prefix from length 0 to size - 1. The result of Restore is ignored because
  // failing and partly restoring are both allowed.
  for (size_t n = 0; n < image.size(); ++n) {
    std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
    CCorvaneVariables loaded;
    Restore(loaded, cut);
    // The saved store had one scope, so no cut may produce more.
    EXPECT_LE(loaded.ScopeCount(), 1u);
  }
  CCorvaneVariables whole;
  ASSERT_FALSE(Restore(whole, image));
  EXPECT_EQ(whole.GetString("a"), "value");
  EXPECT_EQ(whole.ScopeCount(), 1u);
}

// Element 2 holds the slot variables in the byte order of their names,
// whatever order the store keeps them in: the bytes a name-ordered map gives.
TEST(SlotVariableOrder, ElementTwoIsTheNameOrderedMap) {
  // Names around byte-order edges: shared beginnings, an embedded NUL (built with the
  // length-taking constructor), high bytes, digit runs and the three prefixes.
  const std::vector<std::string> shortNames = {
      "abcdefgh", "abcdefgh1", "abcdefgh\x82\xa0", "abcdefg", "abcdefgi", "\x82\xa0", "\x82", "Z", "a",
      std::string("a\0b", 3), std::string("a\0", 2), "v10", "v9", "v100000000", "g.global", "s.system", "t.temp"};
  std::vector<std::string> manyNames;
  // Gives 6000 names, so a large map is compared as well.
  for (int i = 0; i < 3000; ++i) {
    // Long shared beginnings, and numbers that do not sort as they count.
    manyNames.push_back("chapter_" + std::to_string(i % 7) + "_flag_" + std::to_string((i * 7919) % 10007));
    manyNames.push_back("f" + std::to_string(i));
  }
  for (const std::vector<std::string>* names : std::vector<const std::vector<std::string>*>{&shortNames, &manyNames}) {
    CCorvaneVariables store;
    store.quoteCharacters = {'\''};
    std::map<std::string, std::string> expected;
    int n = 0;
    for (const std::string& name : *names) {
      // Odd positions are stored as text and even ones as the int n, so both kinds of value are
      // covered.
      if (++n % 2)
        store.SetString(name, "=" + name);
      else
        store.SetInt(name, n);
      const std::string prefix = name.substr(0, 2);
      // The expected map skips g., s. and t. names, and it takes each value through GetString, so
      // ints appear as their text.
      if (prefix != "g." && prefix != "s." && prefix != "t.") expected[name] = store.GetString(name);
    }
    // Element 3 is written as an empty deque because the store has no scopes. Byte equality
    // therefore shows that element 2 matches std::map's ordering.
    CSerializer reference;
    reference.Write(1, store.quoteCharacters);
    reference.Write(2, expected);
    reference.Write(3, std::deque<std::unique_ptr<CCorvaneVariables>>());
    const CBinaryStream::CMemoryInfo* image = reference.Image();
    EXPECT_EQ(ImageOf(store), std::vector<uint8_t>(image->data, image->data + image->size));
  }
}

}  // namespace
}  // namespace corvane

// The archive index is outside input: what both writers produce reads back
// exactly, and every kind of damage is caught without reading out of bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "base/pack_index.h"
#include "base/pack_key.h"
#include "base/pack_test_support.h"
#include "base/pack_writer.h"

namespace corvane {
namespace {

using testing::EPackExe;
using testing::EPackWriterKind;

// Members chosen for edge cases: binary bytes that include a zero, an empty member, and a name
// whose last character has the trail byte 0x5C, the byte of a backslash, next to a real backslash
// separator.
const testing::PackMembers kMembers = {
    {"system.ini", "[WINDOWS]\nWIDTH=640\n"}, {"image\\bg\\a.png", std::string("\x89PNG\0\1\2", 7)},
    {"empty", ""}, {"\x93\xfa\x96\x7b\\\x95\x5c.txt", "shift_jis name"}};

// Writes the members with the chosen writer, version, executable placement and key, then returns
// the bytes of the whole file; WritePackArchive returns false on success.
std::string Archive(EPackWriterKind writer, int version, EPackExe exe = EPackExe::kNone,
                    const testing::PackMembers& members = kMembers, const std::string& key = "") {
  testing::CTempFolder folder;
  EXPECT_FALSE(testing::WritePackArchive(writer, folder / "a.pfs", version, members, exe, key));
  return testing::ReadNativeFile(folder / "a.pfs");
}

// Reads from an in-memory copy of the bytes, with the default key unless a key is given.
EPackIndexResult Parse(const std::string& bytes, CPackIndex& index, const CPackKey& key = DefaultPackKey()) {
  CMemoryPackSource source(bytes);
  return ReadPackIndex(source, key, index);
}

// Two writers, four versions and three placements make 24 archives. start is non-zero exactly when
// an executable comes before the archive, and each entry's offset indexes the whole file, so
// slicing the raw bytes must give the member's content.
TEST(PackIndexTest, BothWritersReadBackInEveryVersionAndPlacement) {
  for (EPackWriterKind writer : {EPackWriterKind::kEngine, EPackWriterKind::kPython}) {
    for (int version = 0; version <= 3; ++version) {
      for (EPackExe exe : {EPackExe::kNone, EPackExe::kStartInHeader, EPackExe::kStartInTail}) {
        SCOPED_TRACE(std::string(testing::PackWriterName(writer)) + " pf" + std::to_string(version) + " exe " +
                     std::to_string(static_cast<int>(exe)));
        std::string bytes = Archive(writer, version, exe);
        CPackIndex index;
        ASSERT_EQ(Parse(bytes, index), EPackIndexResult::kOk) << index.error;
        EXPECT_EQ(index.version, version);
        EXPECT_EQ(index.start == 0, exe == EPackExe::kNone);
        ASSERT_EQ(index.entries.size(), kMembers.size());
        for (const auto& [name, content] : kMembers) {
          auto it = std::find_if(index.entries.begin(), index.entries.end(),
                                 [&wanted = name](const CPackIndexEntry& e) { return e.name == wanted; });
          ASSERT_NE(it, index.entries.end()) << name;
          EXPECT_EQ(bytes.substr(it->offset, it->size), content) << name;
        }
      }
    }
  }
}

// version picks the archive written before the damage; entriesKept is how many entries the reader
// must still return after it stops.
struct DamageCase {
  const char* what;
  int version;
  std::function<void(std::string&)> damage;
  EPackIndexResult result;
  size_t entriesKept;
};

// Writes v as four little-endian bytes starting at at; the caller must leave room for them.
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(PackIndexTest, DamageIsCaughtAndEntriesBeforeItAreKept) {
  // Offsets into the index of an engine-written archive of kMembers.
  constexpr size_t kPf0Entry1 = 7 + 268;
  // The not-archive cases are refused before any entry is read. Damage in one entry keeps the
  // entries before it: with the second pf0 entry broken, one entry survives, and a count too large
  // for the data keeps all four real entries.
  const DamageCase cases[] = {
      {"empty file", 2, [](std::string& s) { s.clear(); }, EPackIndexResult::kNotArchive, 0},
      {"two bytes", 2, [](std::string& s) { s = "pf"; }, EPackIndexResult::kNotArchive, 0},
      {"unknown version", 2, [](std::string& s) { s[2] = '4'; }, EPackIndexResult::kNotArchive, 0},
      {"MZ shorter than a DOS header", 2, [](std::string& s) { s = "MZ" + std::string(20, 'x'); },
       EPackIndexResult::kNotArchive, 0},
      {"MZ start past the end", 2,
       [](std::string& s) {
         // Thirty-two bytes of MZ image go in front, and the four bytes at offset 28 point to a
         // start far beyond the end of the file.
         s = "MZ" + std::string(30, '\0') + s;
         PutU32(s, 28, 0xfffffff0u);
       },
       EPackIndexResult::kNotArchive, 0},
      {"MZ tail start past the end", 2,
       [](std::string& s) { s = "MZ" + std::string(30, '\0') + s + "\xff\xff\xff\x7f"; },
       EPackIndexResult::kNotArchive, 0},
      {"pf0 count cut off", 0, [](std::string& s) { s.resize(5); }, EPackIndexResult::kDamaged, 0},
      {"pf0 count larger than the file", 0, [](std::string& s) { PutU32(s, 3, 0xffffffffu); },
       EPackIndexResult::kDamaged, 4},
      // The first member's bytes are gone with the cut, so the first entry is damaged already.
      {"pf0 entry cut in the middle", 0, [](std::string& s) { s.resize(kPf0Entry1 + 100); },
       EPackIndexResult::kDamaged, 0},
      {"pf0 name without terminator", 0,
       [](std::string& s) { std::memset(s.data() + kPf0Entry1, 'n', 260); }, EPackIndexResult::kDamaged, 1},
      {"pf0 size past the end", 0, [](std::string& s) { PutU32(s, kPf0Entry1 + 264, 0xffffffffu); },
       EPackIndexResult::kDamaged, 1},
      {"pf0 offset and size wrap in 32 bits", 0,
       [](std::string& s) {
         // 0xfffffff0 + 0x20 is 0x100000010, which wraps in 32 bits to 0x10 and would look in
         // range.
         PutU32(s, kPf0Entry1 + 260, 0xfffffff0u);
         PutU32(s, kPf0Entry1 + 264, 0x20u);
       },
       EPackIndexResult::kDamaged, 1},
      {"pf2 index length cut off", 2, [](std::string& s) { s.resize(5); }, EPackIndexResult::kDamaged, 0},
      {"pf2 index length past the end", 2, [](std::string& s) { PutU32(s, 3, 0x7fffffffu); },
       EPackIndexResult::kDamaged, 0},
      {"pf1 count larger than the entries", 1, [](std::string& s) { PutU32(s, 11, 9); },
       EPackIndexResult::kDamaged, 4},
      {"pf2 count larger than the entries", 2, [](std::string& s) { PutU32(s, 11, 0x40000000u); },
       EPackIndexResult::kDamaged, 4},
      {"pf1 name length past the block", 1, [](std::string& s) { PutU32(s, 15, 0x7ffffff0u); },
       EPackIndexResult::kDamaged, 0},
      {"pf1 offset and size wrap in 32 bits", 1,
       [](std::string& s) {
         // In pf1 and pf2 the count sits at offset 11 and the first entry at 15: a four-byte name
         // length, the name, then the offset and size.
         size_t at = 15 + 4 + std::strlen("system.ini");
         PutU32(s, at, 0xfffffff0u);
         PutU32(s, at + 4, 0x20u);
       },
       EPackIndexResult::kDamaged, 0},
      {"pf2 nested header length past the block", 2,
       [](std::string& s) { PutU32(s, 15 + 4 + std::strlen("system.ini"), 0x7ffffff0u); },
       EPackIndexResult::kDamaged, 0},
      {"pf2 nested header cut short", 2,
       [](std::string& s) {
         // A nested image that ends after the container name.
         size_t at = 15 + 4 + std::strlen("system.ini");
         PutU32(s, at, 8);
       },
       EPackIndexResult::kDamaged, 0},
      {"pf3 read with another key", 3, [](std::string& s) { s[7] ^= 0x55; }, EPackIndexResult::kDamaged, 0},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = Archive(EPackWriterKind::kEngine, c.version);
    // Each case damages a freshly written archive.
    c.damage(bytes);
    // Copied into an exactly sized buffer so that AddressSanitizer sees any overread.
    std::unique_ptr<char[]> exact(new char[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    CPackIndex index;
    CMemoryPackSource source(std::string_view(exact.get(), bytes.size()));
    EXPECT_EQ(ReadPackIndex(source, DefaultPackKey(), index), c.result);
    EXPECT_EQ(index.entries.size(), c.entriesKept);
    // Every damage case must leave an error message.
    EXPECT_FALSE(index.error.empty());
    // Each kept entry lies inside the file; the sum is taken in 64 bits, so a 32-bit wrap cannot
    // hide an entry that runs past the end.
    for (const CPackIndexEntry& e : index.entries) EXPECT_LE(uint64_t{e.offset} + e.size, bytes.size());
  }
}

TEST(PackKeyTest, KeyComesFromTheSettingAndMustMatch) {
  // Forty hex digits, for twenty key bytes.
  const std::string other = "00112233445566778899aabbccddeeff00112233";
  CPackKey key{};
  // ParsePackKey returns false on success, and the key round-trips through PackKeyToHex. The bad
  // inputs below, which are empty, too short, not hex or two digits too long, return true and
  // leave the key as it was.
  ASSERT_FALSE(ParsePackKey(other, key));
  EXPECT_EQ(PackKeyToHex(key), other);
  for (const char* bad : {"", "0011", "zz112233445566778899aabbccddeeff00112233",
                          "00112233445566778899aabbccddeeff0011223344"}) {
    CPackKey untouched = key;
    EXPECT_TRUE(ParsePackKey(bad, untouched)) << bad;
    EXPECT_EQ(untouched, key);
  }

  // Written with another key by the independent writer: only that key reads it.
  std::string bytes = Archive(EPackWriterKind::kPython, 3, EPackExe::kNone, kMembers, other);
  CPackIndex index;
  EXPECT_EQ(Parse(bytes, index), EPackIndexResult::kDamaged);
  EXPECT_EQ(Parse(bytes, index, key), EPackIndexResult::kOk);
  EXPECT_EQ(index.entries.size(), kMembers.size());

  // The variable is saved and put back afterwards, so other tests see the environment they started
  // with; if it was unset, the unsetenv below leaves it that way.
  const char* saved = std::getenv("CORVANE_PFS_KEY");
  std::string savedValue = saved ? saved : "";
  bool malformed = true;
  setenv("CORVANE_PFS_KEY", other.c_str(), 1);
  // A valid value gives its key, a malformed one gives the default key and sets the flag, and an
  // unset variable gives the default and clears the flag.
  EXPECT_EQ(PackKeyFromEnvironment(&malformed), key);
  EXPECT_FALSE(malformed);
  setenv("CORVANE_PFS_KEY", "not hex", 1);
  EXPECT_EQ(PackKeyFromEnvironment(&malformed), DefaultPackKey());
  EXPECT_TRUE(malformed);
  unsetenv("CORVANE_PFS_KEY");
  EXPECT_EQ(PackKeyFromEnvironment(&malformed), DefaultPackKey());
  EXPECT_FALSE(malformed);
  if (saved) setenv("CORVANE_PFS_KEY", savedValue.c_str(), 1);
}

TEST(PackWriterTest, RefusesWhatTheFormatCannotHold) {
  std::string error;
  CPackWriterOptions options;
  options.version = 0;
  CPackWriter writer(options);
  // AddBytes returns false on success, and the second "ok" is refused because the name is already
  // taken.
  EXPECT_FALSE(writer.AddBytes("ok", "x", error));
  EXPECT_TRUE(writer.AddBytes("ok", "y", error));
  EXPECT_FALSE(writer.AddBytes(std::string(260, 'n'), "x", error));  // accepted here...
  testing::CTempFolder folder;
  // For pf0, whose name field is 260 bytes, Write refuses the 260-character name, names the
  // version in the error and leaves no file behind.
  EXPECT_TRUE(writer.Write(folder / "a.pfs", error));               // ...refused when written
  EXPECT_NE(error.find("pf0"), std::string::npos);
  EXPECT_FALSE(folder.Exists("a.pfs"));
}

}  // namespace
}  // namespace corvane

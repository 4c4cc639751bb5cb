/*
 * Tests for reading single glyph entries out of pre-rendered font files. The fixture writes each
 * file with an external generator script from a JSON description, then opens one entry by name and
 * character code. Each entry is found through a table of 8-byte records that follows the 4-byte
 * magic. In "rft3" files, entry 0 is an information entry whose CHARSET line chooses between the
 * Shift_JIS and the Unicode code ranges. That choice is cached per name in a CCharsetCache that
 * the fixture passes to every reader. OpenEntry and ReadEntry return false on success, so each
 * expectation that passes reads as ASSERT_FALSE.
 */
#include "text/rendered_font_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/game_folder_fixture.h"
#include "base/ini.h"
#include "graphics/graphic_loaders.h"
#include "graphics/standard_loaders.h"
#include "render/software_surface.h"

namespace corvane {
namespace {

// Sentinel returned by Entry when the open fails, so that a failed open is never mistaken for an
// empty entry, which reads as "".
constexpr const char kFailed[] = "<failed>";

// Entry 0 of "rft3" files in the tests.
constexpr const char kUtf8Info[] = R"([FONT]\nCHARSET=UTF-8\n)";
// Spelled "SJIS", so the file keeps the Shift_JIS ranges while still carrying an information entry
// at record 0.
constexpr const char kSjisInfo[] = R"([FONT]\nCHARSET=SJIS\n)";

// Each test writes its fonts into the fixture's game folder, so names such as "f0" or "font" are
// resolved against that folder.
class RenderedFontFileTest : public testing::GameFolderTest {
 protected:
  // Writes the files of a description list (paths inside the game folder)
  // with the independent generator.
  void Make(const std::string& json) {
    folder.Write("desc.json", json);
    // Prefers the absolute interpreter path and falls back to PATH lookup; the quoted paths allow
    // spaces in the source or game folder.
    std::string command = std::string(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3") +
        " '" CORVANE_SOURCE_DIR "/scripts/make-rft.py' '" + (folder / "desc.json") + "'";
    // A failing generator aborts the test, and the JSON is printed to show which description it
    // rejected.
    ASSERT_EQ(std::system(command.c_str()), 0) << json;
  }

  // The whole entry of code, or kFailed when OpenEntry fails.
  std::string Entry(CRenderedFontFile& rft, const std::string& name, uint16_t code) {
    if (rft.OpenEntry(name, code)) {
      // A failed open must leave the reader empty, with size 0 and reads returning nothing, not
      // the state of an earlier entry.
      EXPECT_EQ(rft.Size(), 0);
      char byte = 0;
      EXPECT_EQ(rft.Read(&byte, 1), 0u);
      return kFailed;
    }
    std::string out;
    // The 1 MiB limit is far above any entry written here, so a true result here means the read
    // itself failed rather than hit the limit.
    EXPECT_FALSE(rft.ReadEntry(out, 1 << 20));
    return out;
  }
  std::string Entry(const std::string& name, uint16_t code) {
    // A fresh reader per call, sharing the fixture's charset cache, so no open state carries over
    // between lookups.
    CRenderedFontFile rft(files, charsets);
    return Entry(rft, name, code);
  }

  // Points the record at position to the magic, so that the entry reads the
  // magic exactly when the reader looks at that position.
  void PointRecordAtMagic(const std::string& name, size_t position) {
    std::string bytes = folder.Read(name);
    ASSERT_LE(position + 8, bytes.size());
    // The record is rewritten as offset 0 (first four bytes) and little-endian length 4 (last
    // four), which is exactly the magic at the start of the file.
    bytes.replace(position, 8, std::string("\0\0\0\0\4\0\0\0", 8));
    folder.Write(name, bytes);
  }

  CFileFactory files;
  CRenderedFontFile::CCharsetCache charsets;
};

TEST_F(RenderedFontFileTest, RecordsLieWhereTheRangeTablesPutThem) {
  struct Case {
    const char* magic;
    const char* info;  // null: none
    uint16_t code;
    size_t record;
  };
  // Records sit at 4 + 8 × index. Codes 0x21–0x7E take 94 slots and 0xA1–0xDF take 63, and
  // Shift_JIS double-byte codes follow. "rft0" has one slot fewer before 0x8141 (1260 against
  // 1268), and "rft3" adds slot 0 for the information entry. For example, U+3042 under UTF-8 is
  // slot 1 + 94 + (0x3042 − 0x80) = 12321, so its record is at byte 98572.
  const std::vector<Case> cases = {
      {"rft1", nullptr, 0x8141, 1268},
      {"rft2", nullptr, 0x8141, 1268},
      {"rft0", nullptr, 0x8141, 1260},
      {"rft0", nullptr, 0x21, 4},
      {"rft0", nullptr, 0xDF, 4 + 8 * 156},
      {"rft0", nullptr, 0xF9FC, 4 + 8 * 13178},
      {"rft1", nullptr, 0xF9FC, 4 + 8 * 13179},
      {"rft1", nullptr, 0xE040, 4 + 8 * (94 + 63 + 7869)},
      {"rft3", kSjisInfo, 0x41, 268},
      {"rft3", kUtf8Info, 0x41, 268},
      {"rft3", kSjisInfo, 0x8140, 4 + 8 * (1 + 94 + 63)},
      {"rft3", kSjisInfo, 0xF9FC, 4 + 8 * 13180},
      {"rft3", kUtf8Info, 0x3042, 4 + 8 * (1 + 94 + 0x3042 - 0x80)},
      {"rft3", kUtf8Info, 0x80, 4 + 8 * 95},
      {"rft3", kUtf8Info, 0xE000, 4 + 8 * (1 + 94 + 55168)},
      {"rft3", kUtf8Info, 0xFFFF, 4 + 8 * 63454},
      // Only exactly "UTF-8" selects the Unicode ranges.
      {"rft3", R"([FONT]\nCHARSET=utf-8\n)", 0x8141, 4 + 8 * (1 + 94 + 63 + 1)},
      {"rft3", R"([FONT]\nCOLOR_32=1\n)", 0x8141, 4 + 8 * (1 + 94 + 63 + 1)},
  };
  std::string json = "[";
  for (size_t i = 0; i < cases.size(); ++i) {
    // Builds one description per case, named f0, f1 and so on, adding an "info" field only for
    // cases that set one.
    json += (i ? "," : "") + std::string(R"({"path":"f)") + std::to_string(i) + R"(","magic":")" + cases[i].magic + "\"";
    if (cases[i].info) json += std::string(R"(,"info":")") + cases[i].info + "\"";
    json += "}";
  }
  Make(json + "]");
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(::testing::Message() << c.magic << " " << std::hex << c.code);
    std::string name = "f" + std::to_string(i);
    // The generator leaves records without a glyph empty, so the open succeeds but the entry has
    // no bytes.
    EXPECT_EQ(Entry(name, c.code), "") << "records start out empty";
    PointRecordAtMagic(name, c.record);
    EXPECT_EQ(Entry(name, c.code), c.magic);
  }
}

TEST_F(RenderedFontFileTest, CodesWithoutRecordFail) {
  Make(R"([{"path":"rft0","magic":"rft0"},{"path":"rft1","magic":"rft1"},
           {"path":"utf8","magic":"rft3","info":"[FONT]\nCHARSET=UTF-8\n"},
           {"path":"lower","magic":"rft3","info":"[FONT]\nCHARSET=utf-8\n"}])");
  struct Case {
    const char* name;
    uint16_t code;
    bool fails;
  };
  const std::vector<Case> cases = {
      {"rft0", 0x8140, true},  {"rft1", 0x8140, false}, {"rft0", 0, true},       {"rft1", 0, true},
      {"rft1", 0x20, true},    {"rft1", 0x7F, true},    {"rft1", 0x80, true},    {"rft1", 0xA0, true},
      {"rft1", 0xE0, true},    {"rft1", 0x9FFD, true},  {"rft1", 0xEAA5, true},  {"rft1", 0xF9FD, true},
      {"rft1", 0xFFFF, true},  {"utf8", 0xD800, true},  {"utf8", 0xDFFF, true},  {"utf8", 0x20, true},
      {"utf8", 0xD7FF, false}, {"utf8", 0, false},      {"lower", 0x3042, true}, {"lower", 0x8140, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " " << std::hex << c.code);
    CRenderedFontFile rft(files, charsets);
    // Compares against true for a failure, because OpenEntry reports failure rather than success.
    EXPECT_EQ(rft.OpenEntry(c.name, c.code), c.fails);
  }
}

TEST_F(RenderedFontFileTest, ReadsTheEntriesTheGeneratorPlaced) {
  Make(R"([{"path":"sjis.rft","magic":"rft1","glyphs":{"0x21":{"text":"first"},"0x41":{"text":"A"},
             "0x8140":{"text":"space"},"0x889F":{"text":"kanji"},"0xF9FC":{"text":"last"}}},
           {"path":"utf8.rft","magic":"rft3","info":"[FONT]\nCHARSET=UTF-8\n",
            "glyphs":{"0x41":{"text":"A"},"0x3042":{"text":"a"},"0xFFFF":{"text":"end"}}}])");
  struct Case {
    const char* name;
    uint16_t code;
    std::string entry;
  };
  const std::vector<Case> cases = {
      {"sjis", 0x21, "first"},   {"sjis", 0x41, "A"},     {"sjis", 0x8140, "space"}, {"sjis", 0x889F, "kanji"},
      {"sjis", 0xF9FC, "last"},  {"sjis", 0x42, ""},      {"utf8", 0x41, "A"},       {"utf8", 0x3042, "a"},
      {"utf8", 0xFFFF, "end"},   {"utf8", 0x3041, ""},    {"utf8", 0, "[FONT]\nCHARSET=UTF-8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " " << std::hex << c.code);
    EXPECT_EQ(Entry(c.name, c.code), c.entry);
  }
}

TEST_F(RenderedFontFileTest, OpensTheNameBeforeTheNameWithRft) {
  Make(R"([{"path":"Font_24","magic":"rft1","glyphs":{"0x41":{"text":"plain"}}},
           {"path":"Font_24.rft","magic":"rft1","glyphs":{"0x41":{"text":"suffixed"}}},
           {"path":"Only.rft","magic":"rft1","glyphs":{"0x41":{"text":"only"}}},
           {"path":"Folder.rft","magic":"rft1","glyphs":{"0x41":{"text":"not the folder"}}}])");
  std::filesystem::create_directory(folder / "Folder");
  // The name as written is tried before the same name with ".rft" appended.
  EXPECT_EQ(Entry("Font_24", 0x41), "plain");
  EXPECT_EQ(Entry("Font_24.rft", 0x41), "suffixed");
  EXPECT_EQ(Entry("Only", 0x41), "only");
  // A folder of that name is no file.
  EXPECT_EQ(Entry("Folder", 0x41), "not the folder");
  EXPECT_EQ(Entry("Missing", 0x41), kFailed);
  std::filesystem::remove(folder / "Font_24");
  // The file is removed and the path cache cleared before asking again, and the same name then
  // resolves to Font_24.rft.
  ClearPathCache();
  EXPECT_EQ(Entry("Font_24", 0x41), "suffixed");
}

TEST_F(RenderedFontFileTest, CharsetIsReadOncePerName) {
  const char* utf8File = R"({"path":"font","magic":"rft3","info":"[FONT]\nCHARSET=UTF-8\n","glyphs":{"0x3042":{"text":"a"}}})";
  Make(utf8File);
  EXPECT_EQ(Entry("font", 0x3042), "a");
  Make(R"({"path":"font","magic":"rft3","info":"[FONT]\nCHARSET=SJIS\n","glyphs":{"0x8140":{"text":"sjis"}}})");
  // The name keeps the Unicode ranges it was first opened with: U+3042 has
  // a record there, in the middle of the Shift_JIS table, while the record
  // of code 0x8140 in those ranges lies past the end of this smaller file.
  EXPECT_EQ(Entry("font", 0x3042), "");
  // In the Unicode layout, 0x8140 is slot 1 + 94 + 0x8140 − 0x80 = 33055, which puts its record at
  // byte 264444.
  EXPECT_EQ(Entry("font", 0x8140), kFailed);
  // The key is the name as passed, and another cache reads afresh.
  EXPECT_EQ(Entry("font.rft", 0x3042), kFailed);
  CRenderedFontFile::CCharsetCache fresh;
  CRenderedFontFile other(files, fresh);
  EXPECT_EQ(Entry(other, "font", 0x8140), "sjis");
  EXPECT_EQ(Entry(other, "font", 0x3042), kFailed);
  // An unreadable information entry leaves no answer behind.
  Make(R"({"path":"broken","magic":"rft3","records":{"0":["end",1]}})");
  // The information record points one byte past the end, so the open fails.
  EXPECT_EQ(Entry("broken", 0x41), kFailed);
  bool utf8 = false;
  // Find returns true when nothing is stored for the name.
  EXPECT_TRUE(charsets.Find("broken", utf8));
  Make(R"({"path":"broken","magic":"rft3","info":"[FONT]\nCHARSET=UTF-8\n","glyphs":{"0x3042":{"text":"a"}}})");
  EXPECT_EQ(Entry("broken", 0x3042), "a");
}

TEST_F(RenderedFontFileTest, EngineSharesOneCharsetCache) {
  const std::string name = "shared_cache_font_of_this_test";
  Make(R"({"path":")" + name + R"(","magic":"rft3","info":"[FONT]\nCHARSET=UTF-8\n"})");
  // Built without a cache argument, the reader uses CCharsetCache::Instance(). The name is chosen
  // so that no other test fills that shared entry.
  CRenderedFontFile rft(files);
  ASSERT_FALSE(rft.OpenEntry(name, 0x3042));
  bool utf8 = false;
  // Find returns false on a hit and fills utf8 from the cached charset.
  ASSERT_FALSE(CRenderedFontFile::CCharsetCache::Instance().Find(name, utf8));
  EXPECT_TRUE(utf8);
}

TEST_F(RenderedFontFileTest, VersionAndColourFollowTheMagic) {
  Make(R"([{"path":"v0","magic":"rft0"},{"path":"v1","magic":"rft1"},{"path":"v2","magic":"rft2"},
           {"path":"v3","magic":"rft3","info":"[FONT]\nCOLOR_32=1\n"},{"path":"bad","magic":"RFT1"}])");
  struct Case {
    const char* name;
    int version;
    bool colour;
  };
  // One object in turn: every open starts from a clean state.
  const std::vector<Case> cases = {{"v2", 1, true}, {"v0", 0, false}, {"v2", 1, true}, {"v1", 1, false},
                                   {"v2", 1, true}, {"v3", 3, false}, {"v2", 1, true}, {"bad", 0, false}};
  CRenderedFontFile rft(files, charsets);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rft.OpenEntry(c.name, 0x41);
    EXPECT_EQ(rft.FormatVersion(), c.version);
    EXPECT_EQ(rft.ColourGlyphs(), c.colour);
  }
  // An "rft3" font tells its colour mode in the information entry.
  std::string info;
  // Code 0 opens the information entry itself, so its text can be parsed as an INI.
  ASSERT_FALSE(rft.OpenEntry("v3", 0));
  ASSERT_FALSE(rft.ReadEntry(info));
  CIni ini;
  ini.Parse(info);
  EXPECT_TRUE(ini.GetBool("FONT", "COLOR_32"));
}

TEST_F(RenderedFontFileTest, SeekTellAndReadStayInsideTheEntry) {
  Make(R"({"path":"font","magic":"rft1","glyphs":{"0x41":{"text":"0123456789"},"0x42":{"text":"NEXT"}}})");
  CRenderedFontFile rft(files, charsets);
  ASSERT_FALSE(rft.OpenEntry("font", 0x41));
  EXPECT_EQ(rft.Size(), 10);
  EXPECT_EQ(rft.Tell(), 0);
  struct Case {
    int64_t start;
    int64_t offset;
    int origin;
    int result;
    int64_t position;
  };
  // Fields are start, offset, origin (0 start, 1 current, 2 end), expected result and expected
  // position. An absolute or end-relative target outside [0, 10] returns -1 and leaves the
  // position where it was. A current-relative target outside that span returns 0 and also leaves
  // the position unchanged. An unknown origin returns -1. The INT64 extremes check that no
  // overflow moves the position.
  const std::vector<Case> cases = {
      {5, 4, 0, 0, 4},          {5, 10, 0, 0, 10},     {5, 11, 0, -1, 5},     {5, -1, 0, -1, 5},
      {0, -1, 1, 0, 0},         {6, -2, 1, 0, 4},      {6, 4, 1, 0, 10},      {6, 5, 1, 0, 6},
      {6, -7, 1, 0, 6},         {5, 0, 2, 0, 10},      {5, -3, 2, 0, 7},      {5, 1, 2, -1, 5},
      {5, -11, 2, -1, 5},       {2, 1, 7, -1, 2},      {2, INT64_MAX, 1, 0, 2}, {2, INT64_MIN, 0, -1, 2},
      {2, INT64_MAX, 2, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.offset << " " << c.origin);
    ASSERT_EQ(rft.Seek(c.start, 0), 0);
    EXPECT_EQ(rft.Seek(c.offset, c.origin), c.result);
    EXPECT_EQ(rft.Tell(), c.position);
  }
  char buffer[32] = {};
  ASSERT_EQ(rft.Seek(0, 2), 0);
  EXPECT_EQ(rft.Read(buffer, sizeof buffer), 0u);
  ASSERT_EQ(rft.Seek(3, 0), 0);
  // From offset 3 only the 7 remaining bytes of the 10-byte entry are read; bytes of the next
  // entry "NEXT" are never returned.
  ASSERT_EQ(rft.Read(buffer, sizeof buffer), 7u);
  EXPECT_EQ(std::string(buffer, 7), "3456789");
  std::string whole;
  // The entry holds 10 bytes, so a limit of 9 fails and leaves the output empty.
  EXPECT_TRUE(rft.ReadEntry(whole, 9));
  EXPECT_EQ(whole, "");
  ASSERT_FALSE(rft.ReadEntry(whole, 10));
  EXPECT_EQ(whole, "0123456789");

  // Opening the whole file by plain name is refused and sets no name. Entries are reached only
  // through OpenEntry.
  EXPECT_TRUE(rft.Open("font"));
  EXPECT_EQ(rft.Name(), "");
  EXPECT_EQ(rft.Close(), 0);
  EXPECT_EQ(rft.Size(), 0);
  EXPECT_EQ(rft.Tell(), -1);
  EXPECT_EQ(rft.Seek(0, 0), -1);
  EXPECT_EQ(rft.Read(buffer, sizeof buffer), 0u);
  // A second Close on an already closed reader still returns 0.
  EXPECT_EQ(rft.Close(), 0);
}

TEST_F(RenderedFontFileTest, ClonesCannotOpenEntries) {
  Make(R"({"path":"font","magic":"rft1","glyphs":{"0x41":{"text":"A"}}})");
  CRenderedFontFile rft(files, charsets);
  ASSERT_FALSE(rft.OpenEntry("font", 0x41));
  std::unique_ptr<CFile> clone = rft.Clone(true);
  auto* copy = dynamic_cast<CRenderedFontFile*>(clone.get());
  ASSERT_NE(copy, nullptr);
  // The clone starts with no open entry.
  EXPECT_EQ(copy->Size(), 0);
  EXPECT_TRUE(copy->OpenEntry("font", 0x41));
}

TEST_F(RenderedFontFileTest, HostileFilesFailWithoutReadingOutside) {
  // Sized so that the information text is exactly kMaxInformationSize bytes long. The last case
  // adds one more 'x' and must fail.
  const std::string padding(CRenderedFontFile::kMaxInformationSize - std::string("[FONT]\nCHARSET=UTF-8\n;").size(), 'x');
  struct Case {
    std::string description;  // the generator's fields after path
    uint16_t code;
    std::string entry;
  };
  const std::vector<Case> cases = {
      // A table cut short: records that are in the file still work.
      {R"("magic":"rft1","table_records":10,"glyphs":{"0x22":{"text":"in"}})", 0x22, "in"},
      {R"("magic":"rft1","table_records":10,"glyphs":{"0x22":{"text":"in"}})", 0x41, kFailed},
      {R"("magic":"rft1","glyphs":{"0x41":{"text":"A"}},"truncate":264)", 0x41, kFailed},
      {R"("magic":"rft1","glyphs":{"0x41":{"text":"A"}},"truncate":268)", 0x41, kFailed},
      {R"("magic":"rft1","truncate":3)", 0x21, kFailed},
      {R"("magic":"rft")", 0x21, kFailed},
      {R"("magic":"")", 0x21, kFailed},
      {R"("magic":"rft4")", 0x21, kFailed},
      {R"("magic":"rft1","records":{"0x41":["end",1]})", 0x41, kFailed},
      {R"("magic":"rft1","records":{"0x41":["end",0]})", 0x41, ""},
      {R"("magic":"rft1","records":{"0x41":[2147483632,2147483632]})", 0x41, kFailed},
      {R"("magic":"rft1","records":{"0x41":[-4,4]})", 0x41, kFailed},
      {R"("magic":"rft1","records":{"0x41":[0,-1]})", 0x41, kFailed},
      {R"("magic":"rft1","records":{"0x41":[0,4]})", 0x41, "rft1"},
      // The information entry is checked before any glyph is looked up.
      {R"("magic":"rft3","ranges":"sjis","glyphs":{"0x41":{"text":"A"}},"records":{"0":[4,2147483647]})", 0x41,
       kFailed},
      {R"("magic":"rft3","ranges":"sjis","glyphs":{"0x41":{"text":"A"}},"records":{"0":[4,-8]})", 0x41, kFailed},
      {R"("magic":"rft3","ranges":"sjis","glyphs":{"0x41":{"text":"A"}},"records":{"0":[-1,8]})", 0x41, kFailed},
      {R"("magic":"rft3","ranges":"sjis","glyphs":{"0x41":{"text":"A"}},"table_records":0)", 0x41, kFailed},
      {R"("magic":"rft3","info":"[FONT]\nCHARSET=UTF-8\n;)" + padding + R"(","glyphs":{"0x3042":{"text":"a"}})",
       0x3042, "a"},
      {R"("magic":"rft3","info":"[FONT]\nCHARSET=UTF-8\n;)" + padding + R"(x","glyphs":{"0x3042":{"text":"a"}})",
       0x3042, kFailed},
  };
  std::string json = "[";
  for (size_t i = 0; i < cases.size(); ++i)
    json += (i ? "," : "") + std::string(R"({"path":"h)") + std::to_string(i) + "\"," + cases[i].description + "}";
  Make(json + "]");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].description.substr(0, 120));
    EXPECT_EQ(Entry("h" + std::to_string(i), cases[i].code), cases[i].entry);
  }
}

TEST_F(RenderedFontFileTest, GlyphEntriesDecodeThroughTheImageLoaders) {
  Make(R"([{"path":"grey","magic":"rft1","glyphs":{"0x41":{"grey":[3,2,"00407f80c0ff"]},"0x42":{"raw":""}}},
           {"path":"colour","magic":"rft2","glyphs":{"0x8140":{"rgba":[2,1,"1020308040506070"]}}}])");
  CGraphicLoaders loaders(nullptr);
  RegisterStandardLoaders(loaders);
  CRenderedFontFile rft(files, charsets);

  ASSERT_FALSE(rft.OpenEntry("grey", 0x41));
  CSurface grey;
  // The entry alone is handed to the loaders as a file, and it decodes to 8-bit grey in row order.
  ASSERT_FALSE(loaders.Load(grey, rft));
  EXPECT_EQ(grey.GetFormat(), kPixelFormat8);
  ASSERT_EQ(grey.GetWidth(), 3);
  ASSERT_EQ(grey.GetHeight(), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(grey.GetLine(0)), 3), std::string("\x00\x40\x7f", 3));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(grey.GetLine(1)), 3), "\x80\xc0\xff");

  ASSERT_FALSE(rft.OpenEntry("colour", 0x8140));
  EXPECT_TRUE(rft.ColourGlyphs());
  CSurface colour;
  ASSERT_FALSE(loaders.Load(colour, rft));
  EXPECT_EQ(colour.GetFormat(), kPixelFormatArgb);
  ASSERT_EQ(colour.GetWidth(), 2);
  ASSERT_EQ(colour.GetHeight(), 1);
  // Pixels are the little-endian words 0xAARRGGBB, alpha not multiplied in.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(colour.GetLine(0)), 8), "\x30\x20\x10\x80\x60\x50\x40\x70");

  // An empty entry opens but holds no image.
  ASSERT_FALSE(rft.OpenEntry("grey", 0x42));
  CSurface none;
  // Load returns true for the empty entry because there is no image to decode, even though the
  // open succeeded.
  EXPECT_TRUE(loaders.Load(none, rft));
}

}  // namespace
}  // namespace corvane

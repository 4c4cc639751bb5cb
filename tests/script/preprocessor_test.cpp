// Preprocessor directives, line tags through tag.ini, and automatic
// insertions. Table cases run as UTF-8 and as Shift_JIS (tag.ini converted
// along with the script, since it follows the game's character set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/file.h"
#include "script/script_test_support.h"

namespace corvane::test {
namespace {

// Expected message for a line tag that has values when no tag.ini was given. The tests prefix it
// with "(line): ".
const char kNoTagIni[] = "スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。";
// Expected message when tag.ini has no section for the line tag's name, or has fewer names than
// the tag has values.
const char kNoTagSetting[] =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、不足しているため、"
    "無視されます。";
// Expected message for &scpsupport with no mode or with an unknown one.
const char kBadScpMode[] = "&scpsupport modeパラメータが不正です。";

// Each section names a line tag and maps value positions to parameter names. "chara taro,smile"
// gives id=taro and face=smile, and the あ section names its first value い.
const char kTagIni[] = "[chara]\n0=id\n1=face\n[あ]\n0=い\n";

// messages defaults to empty, so every case also asserts that nothing was reported. Setting
// withTagIni to false runs the case with no tag.ini at all.
struct SCase {
  const char* title;
  const char* source;
  std::vector<std::string> blocks;
  std::vector<std::string> messages = {};
  bool withTagIni = true;
};

const SCase kCases[] = {
    {"line tag through tag.ini", "chara taro,smile\n@", {"1 chara face=smile id=taro", "2 @"}},
    {"later items keep their spaces, escapes and tabs",
     "chara  a\\,b, c\td\r\n",
     {"1 chara face= c\td id=a,b"}},
    {"a word alone is a tag even without tag.ini", "chara\n", {"1 chara"}, {}, false},
    {"values without tag.ini are dropped", "chara taro,smile\nあ", {"2 print data=あ"}, {std::string("(1): ") + kNoTagIni},
     false},
    {"more values than tag.ini names", "@\nchara a,b,c\n@", {"1 @", "3 @"}, {std::string("(2): ") + kNoTagSetting}},
    {"unknown line tag", "other x\n", {}, {std::string("(1): ") + kNoTagSetting}},
    {"line tags off", "[&linetag allow=0]\nchara taro\n", {"2 print data=chara taro"}},
    {"prefix turns letter line tags off",
     "[&linetag allow=1 prefix=#]\n#chara taro,smile\nchara x\n",
     {"2 chara face=smile id=taro", "3 print data=chara x"}},
    {"allow without prefix restores the defaults",
     "[&linetag allow=1 prefix=#]\n[&linetag allow=1]\n#x\nchara a\n",
     {"3 print data=#x", "4 chara id=a"}},
    {"a multibyte prefix is one whole character",
     "[&linetag allow=1 prefix=＃]\n＃chara a\nー＃\nｰ\n",
     {"2 chara id=a", "3 print data=ー＃", "4 print data=ｰ"}},
    {"directive as a line tag", "&foo\n", {}, {"(1): 未知のプリプロセッサ &foo が見つかりました。無視されます。"}},
    {"unknown directive", "@\n[&foo a=1]", {"1 @"}, {"(2): 未知のプリプロセッサ &foo が見つかりました。無視されます。"}},
    {"line-end insertion on and off",
     "[&autoinsert target=lineend command=@]\nあ\nい\n[&autoinsert target=lineend]\nう\n",
     {"2 print data=あ", "2 @", "3 print data=い", "3 @", "5 print data=う"}},
    {"no line-end insertion at a tag or the end of input",
     "[&autoinsert target=lineend command=@]\nあ[l]\nい",
     {"2 print data=あ", "2 l", "3 print data=い"}},
    {"blank-line insertion", "[&autoinsert target=blankline command=\"[cm]\"]\nあ\n\n\tい\n",
     {"2 print data=あ", "3 cm", "4 print data=い"}},
    {"line-head insertion, also before indented text",
     "[&autoinsert target=linehead command=\"[nm]\"]\nあ\n  い\n[l]う\n",
     {"2 nm", "2 print data=あ", "3 nm", "3 print data=い", "4 l", "4 print data=う"}},
    {"character insertions by last character, then the fallback",
     "[&scpsupport mode=add char=」 command=@]\n「あ」\nい\n[&scpsupport mode=addsp command=r]\nい\n「う」\n",
     {"2 print data=「あ」", "2 @", "3 print data=い", "5 print data=い", "5 r", "6 print data=「う」", "6 @"}},
    {"character insertion before the line-end insertion, appended texts",
     "[&scpsupport mode=add char=」 command=a][&scpsupport mode=add char=」 command=b]"
     "[&autoinsert target=lineend command=\"[c]\"]\n「あ」\n",
     {"2 print data=「あ」", "2 a", "2 b", "2 c"}},
    {"scpsupport init and bare clear the table",
     "[&scpsupport mode=add command=@][&scpsupport mode=init]\nあ\n[&scpsupport mode=add command=@][&scpsupport]\nい\n",
     {"2 print data=あ", "4 print data=い"}},
    {"scpsupport without a good mode",
     "[&scpsupport char=x]\n[&scpsupport mode=bad]",
     {},
     {std::string("(1): ") + kBadScpMode, std::string("(2): ") + kBadScpMode}},
    {"an insertion replacing itself is parsed from a copy",
     "[&autoinsert target=lineend command=\"[&autoinsert target=lineend command=@]\"]\nあ\nい\n",
     {"2 print data=あ", "3 print data=い", "3 @"}},
    {"a character insertion that grows its own text while it is parsed",
     "[&scpsupport mode=add command=\"&scpsupport mode=add command=x][y\"]\nあ\nい\n",
     {"2 print data=あ", "2 y", "3 print data=い", "3 y", "3 x"}},
    {"a character insertion that empties the table it lives in",
     "[&scpsupport mode=add command=\"&scpsupport mode=init][y\"]\nあ\nい\n",
     {"2 print data=あ", "2 y", "3 print data=い"}},
    {"insertion blocks take the current line and the count goes on",
     "[&autoinsert target=lineend command=\"@\n\n@\n[&foo]\"]\nあ\nい\n",
     {"5 print data=あ", "5 @", "5 @", "6 print data=い", "6 @", "6 @"},
     {"(5): 未知のプリプロセッサ &foo が見つかりました。無視されます。",
      "(6): 未知のプリプロセッサ &foo が見つかりました。無視されます。"}},
    {"insertions do not nest",
     "[&autoinsert target=lineend command=\"\nい\n\n\"][&autoinsert target=linehead command=@]"
     "[&autoinsert target=blankline command=@]\nあ\n",
     {"5 @", "5 print data=あ", "5 print data=い"}},
};

class PreprocessorTable : public ::testing::TestWithParam<int> {};

// Each case gets a fresh parser through ParseScript, so directives from one case never carry into
// the next. Messages are compared in order.
TEST_P(PreprocessorTable, Cases) {
  const int charset = GetParam();
  for (const SCase& c : kCases) {
    SCOPED_TRACE(c.title);
    std::optional<std::string> tagIni;
    if (c.withTagIni) tagIni = Enc(kTagIni, charset);
    SParsed parsed = ParseScript(Enc(c.source, charset), charset, tagIni);
    EXPECT_EQ(parsed.blocks, EncAll(c.blocks, charset));
    EXPECT_EQ(parsed.messages, EncAll(c.messages, charset));
  }
}

INSTANTIATE_TEST_SUITE_P(BothCharsets, PreprocessorTable, ::testing::Values(kCharsetUtf8, kCharsetShiftJis),
                         [](const auto& info) { return info.param == kCharsetUtf8 ? "Utf8" : "ShiftJis"; });

// Read in the wrong set, the UTF-8 section name [あ] (E3 81 82 5D) loses its
// closing bracket to the Shift_JIS lead byte 0x82.
TEST(Preprocessor, TagIniFollowsTheScriptCharset) {
  // The # prefix is needed because a line that starts with a multibyte character is text. With the
  // prefix, "#あ う" is the line tag あ, whose single value gets the name い.
  SParsed parsed = ParseScript("[&linetag allow=1 prefix=#]\n#あ う\n", kCharsetUtf8, std::string(kTagIni));
  EXPECT_EQ(parsed.blocks, (std::vector<std::string>{"2 あ い=う"}));
  EXPECT_TRUE(parsed.messages.empty());
}

// Files from a map instead of the disk; records the names asked for.
class CMemoryFile : public CFile {
 public:
  // Holds references to the factory's map and name list, so the factory must outlive every file it
  // creates.
  explicit CMemoryFile(const std::map<std::string, std::string>& files, std::vector<std::string>& opened)
      : files(files), opened(opened) {}
  // Records every path asked for, whether found or not. Returns true when the path is missing;
  // returns false once the content is loaded, with the position reset to 0.
  bool Open(const std::string& path) override {
    opened.push_back(path);
    auto it = files.find(path);
    if (it == files.end()) return true;
    data = it->second;
    position = 0;
    return false;
  }
  // Copies at most what remains. With 10 bytes at position 8, Read(buffer, 5) copies 2, and the
  // next call copies 0.
  size_t Read(void* buffer, size_t count) override {
    size_t n = std::min(count, data.size() - position);
    std::memcpy(buffer, data.data() + position, n);
    position += n;
    return n;
  }
  // Origin 0 counts from the start, 1 from the current position, and any other value from the end.
  // A target below 0 or past the size returns -1 and leaves the position as it was; Seek(-3, 2) on
  // 10 bytes moves to 7.
  int Seek(int64_t offset, int origin) override {
    int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(position) : static_cast<int64_t>(data.size());
    if (base + offset < 0 || base + offset > static_cast<int64_t>(data.size())) return -1;
    position = static_cast<size_t>(base + offset);
    return 0;
  }
  int64_t Tell() override { return static_cast<int64_t>(position); }
  int64_t Size() override { return static_cast<int64_t>(data.size()); }
  int Close() override { return 0; }

 private:
  const std::map<std::string, std::string>& files;
  std::vector<std::string>& opened;
  std::string data;
  size_t position = 0;
};

// Every file it creates shares its files map and opened list. The test can therefore add or clear
// files between parsers and read back which names were opened.
class CMemoryFiles : public CFileFactory {
 public:
  std::unique_ptr<CFile> Create() override { return std::make_unique<CMemoryFile>(files, opened); }
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;
};

TEST(Preprocessor, ReadsTagIniThroughTheFileFactory) {
  auto files = std::make_shared<CMemoryFiles>();
  files->files["tag.ini"] = "[chara]\n0=id\n";
  // tag.ini is opened while the parser is being constructed, before any input is set, as the
  // opened list checked next shows.
  CCorvaneParser parser(std::static_pointer_cast<CFileFactory>(files));
  EXPECT_EQ(files->opened, (std::vector<std::string>{"tag.ini"}));
  parser.SetInput("chara taro\n", kCharsetShiftJis);
  parser.Run();
  ASSERT_EQ(parser.Blocks().size(), 1u);
  EXPECT_EQ(Dump(parser.Blocks()[0]), "1 chara id=taro");

  // With no tag.ini, the same line tag with a value is dropped and reported once.
  files->files.clear();
  CCorvaneParser without(std::static_pointer_cast<CFileFactory>(files));
  without.SetInput("chara taro\n", kCharsetShiftJis);
  without.Run();
  EXPECT_TRUE(without.Blocks().empty());
  EXPECT_EQ(without.Messages().size(), 1u);
}

}  // namespace
}  // namespace corvane::test

// Scenario syntax: text, marks, tags, labels, comments, escapes and [lua]
// blocks. Every table case runs twice: as UTF-8 and converted to Shift_JIS,
// where ソ 表 ー ァ ゾ carry the trail bytes \ \ [ @ ] that must never be
// taken as syntax.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "script/script_test_support.h"

namespace corvane::test {
namespace {

// One table case, run once per character set. Each expected block is a Dump string, "line name
// key=value...", where the line is the one the block ended on and parameters come in key order, as
// the jump case lists a before file.
struct SCase {
  const char* title;
  const char* source;
  std::vector<std::string> blocks;
  // Maps each label name to the number of blocks emitted before it. In "*start\n
  // *start\n@\n*end\n" the print and the @ come first, so start is 0 and end is 2. Left empty, the
  // case expects no labels at all.
  std::map<std::string, int32_t> labels = {};
};

// Every source and expected string must convert to CP932, or ToSjis throws. Rules the rows pin
// down: a repeated key keeps its last value (a=2), and a bare word after a value becomes an empty
// flag ("[t v=a b]" gives b=). "//" starts a comment even inside a URL, which cuts the text at
// "見てhttp:".
const SCase kCases[] = {
    {"text, tags and marks on one line", "あ[l]い@う", {"1 print data=あ", "1 l", "1 print data=い", "1 @", "1 print data=う"}},
    {"parameters: quoted, bare, repeated",
     "[jump file=a.iet label=\"x y\" flag a=1 a=2]",
     {"1 jump a=2 file=a.iet flag= label=x y"}},
    {"quoted value keeps ], ; and line ends; the tag takes the line it ended on",
     "[t v=\"a]b;c\nd\"]\n[e]",
     {"2 t v=a]b;c\nd", "3 e"}},
    {"unquoted value ends at a space", "[t v=a b]", {"1 t b= v=a"}},
    {"comment inside a tag spanning lines", "[t x=1 ;note\n y=2 // more\n]", {"3 t x=1 y=2"}},
    {"spaces around = and a closer on its own line", "[t\n  a = 1\n]", {"3 t a=1"}},
    {"text comments", "あい ;note\n見てhttp://example.com/\nう/* a\nb */え\n",
     {"1 print data=あい ", "2 print data=見てhttp:", "4 print data=うえ"}},
    {"comment lines and tabs vanish", "// c\n\tあ\tい\n;c\n", {"2 print data=あい"}},
    {"label at line start, indented text is text", "*start\n  *start\n@\n*end\n",
     {"2 print data=*start", "3 @"}, {{"start", 0}, {"end", 2}}},
    {"a later label of the same name wins", "*a\n@\n*a\n", {"2 @"}, {{"a", 1}}},
    {"escapes in text", "\\[x\\]\\@\\;\\\\", {"1 print data=[x]@;\\"}},
    {"escaped line end stays in the text", "あ\\\nい\n@", {"2 print data=あ\nい", "3 @"}},
    {"escapes in tag values", "[t v=a\\]b w=\"q\\\"q\" x=a\\ b]", {"1 t v=a]b w=q\"q x=a b"}},
    {"leading spaces are indentation, an escaped space is text", "  \\ あ\n   \n  い", {"1 print data= あ", "3 print data=い"}},
    {"empty tags make nothing, an unterminated tag is dropped", "[]\n[  ]\nあ[t a=1", {"3 print data=あ"}},
    {"unterminated quoted value runs to the end", "[t v=\"abc]\n", {}},
    {"CR LF line ends", "あ\r\nい\r\n[t a=1\r\n b=2]\r\n", {"1 print data=あ", "2 print data=い", "4 t a=1 b=2"}},
    {"lua block keeps its source and the line of [/lua]",
     "[lua]\nfunction f() return '[x]' end\n[/lua]\n@",
     {"3 lua script=\nfunction f() return '[x]' end\n", "4 @"}},
    {"lua block without closer takes the rest", "[lua]\nx = 1\n@", {"3 lua"}},
    {"multibyte text at line start is text", "あいう\n", {"1 print data=あいう"}},
    {"a single word line is a line tag", "wait\n@", {"1 wait", "2 @"}},
    {"characters with syntax trail bytes",
     "ソ表ー[t v=ソ表ァゾ w=\"ー]ゾ\"]ゾ\\ソ@ァ\n*ソ表\n",
     {"1 print data=ソ表ー", "1 t v=ソ表ァゾ w=ー]ゾ", "1 print data=ゾソ", "1 @", "1 print data=ァ"},
     {{"ソ表", 5}}},
};

class CorvaneParserTable : public ::testing::TestWithParam<int> {};

// Enc turns each UTF-8 source, expected block and label name into the bytes of the set under test,
// so one table checks both encodings. Every case must also leave no messages.
TEST_P(CorvaneParserTable, Cases) {
  const int charset = GetParam();
  for (const SCase& c : kCases) {
    SCOPED_TRACE(c.title);
    SParsed parsed = ParseScript(Enc(c.source, charset), charset);
    EXPECT_EQ(parsed.blocks, EncAll(c.blocks, charset));
    std::map<std::string, int32_t> labels;
    // Label names are map keys, so they are re-encoded before the comparison instead of being
    // compared as UTF-8.
    for (const auto& [k, v] : c.labels) labels[Enc(k, charset)] = v;
    EXPECT_EQ(parsed.labels, labels);
    EXPECT_TRUE(parsed.messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(BothCharsets, CorvaneParserTable, ::testing::Values(kCharsetUtf8, kCharsetShiftJis),
                         [](const auto& info) { return info.param == kCharsetUtf8 ? "Utf8" : "ShiftJis"; });

// Raw bytes that only make sense in one character set.
struct SRawCase {
  const char* title;
  int charset;
  std::string source;
  std::vector<std::string> blocks;
};

// These sources are raw bytes and are not converted. The expected results follow each set's lead
// byte rule. \xC3 starts a two-byte UTF-8 character, so the '[' after it is text. In Shift_JIS the
// same byte is a single half-width character, so "[l]" stays a tag.
TEST(CorvaneParser, TrailBytesAreNeverSyntax) {
  const SRawCase cases[] = {
      // C3 5B: a UTF-8 lead byte claims the '[' as its trail byte.
      {"utf-8 trail byte [", kCharsetUtf8, "\xC3[l]@", {"1 print data=\xC3[l]", "1 @"}},
      {"shift_jis trail byte [", kCharsetShiftJis, "\x81[l]@", {"1 print data=\x81[l]", "1 @"}},
      {"shift_jis trail byte \\ is no escape", kCharsetShiftJis, "\x83\\[l]", {"1 print data=\x83\\", "1 l"}},
      {"half-width katakana is one byte in shift_jis", kCharsetShiftJis, "\xC3[l]", {"1 print data=\xC3", "1 l"}},
      {"utf-8 0xFF swallows at most what is left", kCharsetUtf8, "1\xFF[x]", {"1 print data=1\xFF[x]"}},
  };
  for (const SRawCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Only blocks are compared; labels and messages are not checked for these inputs.
    EXPECT_EQ(ParseScript(c.source, c.charset).blocks, c.blocks);
  }
}

// The input ends in the middle of a character or after an escape. The bytes
// after the end are syntax, so any read past the end changes the result.
TEST(CorvaneParser, NeverReadsPastTheEnd) {
  // buffer holds all the bytes and length is how many of them the parser is shown. The bytes past
  // length are mostly syntax such as "[t]", so a read beyond length would add a tag or change the
  // text.
  struct SCut {
    const char* title;
    int charset;
    std::string buffer;
    size_t length;
    std::vector<std::string> blocks;
  };
  // An input cut inside an unfinished tag, label, line tag or comment gives no block. A lua block
  // cut before [/lua] still gives a lua block without a script parameter, like the table's "lua
  // block without closer" case.
  const SCut cases[] = {
      {"lead byte last in text", kCharsetShiftJis, "\x83[t]", 1, {"1 print data=\x83"}},
      {"utf-8 0xF8 last", kCharsetUtf8, "1\xF8[t]", 2, {"1 print data=1\xF8"}},
      {"escape last", kCharsetShiftJis, "1\\[t]", 2, {"1 print data=1"}},
      {"lead byte last in a tag", kCharsetShiftJis, "[t v=\x83]x", 6, {}},
      {"lead byte last in a quoted value", kCharsetUtf8, "[t v=\"\xE3\"]", 7, {}},
      {"lead byte last in a label", kCharsetShiftJis, "*\x83\n@", 2, {}},
      {"lead byte last in a line tag", kCharsetShiftJis, "ab \x83,[t]", 4, {}},
      {"lead byte last in a comment", kCharsetShiftJis, "/*\x83*/@", 3, {}},
      {"lead byte last in a lua block", kCharsetShiftJis, "[lua]\x83[/lua]", 6, {"1 lua"}},
  };
  for (const SCut& c : cases) {
    SCOPED_TRACE(c.title);
    SParsed parsed = ParseScript(std::string_view(c.buffer.data(), c.length), c.charset);
    EXPECT_EQ(parsed.blocks, c.blocks);
  }
}

TEST(CorvaneParser, ZeroByteEndsTheInput) {
  // The two-argument constructor keeps the zero byte and the "[t]" after it in the string. The
  // missing t block therefore shows that parsing stopped at the zero.
  std::string text("1@\0[t]", 6);
  EXPECT_EQ(ParseScript(text, kCharsetShiftJis).blocks, (std::vector<std::string>{"1 print data=1", "1 @"}));
}

// A file produced by iconv from its UTF-8 source, read as the engine reads it.
TEST(CorvaneParser, ShiftJisFixtureFile) {
  std::ifstream in(CORVANE_TEST_DATA "/script/trail_bytes.iet", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The tag.ini content is passed already in Shift_JIS, the same set that SetInput is given.
  CCorvaneParser parser(std::optional<std::string>(ToSjis("[chara]\n0=id\n1=face\n")));
  const std::string text = bytes.str();
  parser.SetInput(text, kCharsetShiftJis);
  parser.Run();
  std::vector<std::string> blocks;
  for (const CScriptBlock& b : parser.Blocks()) blocks.push_back(Dump(b));
  // The chara line tag gets its two values named through the chara section of the tag.ini above,
  // id first and face second.
  EXPECT_EQ(blocks, EncAll({"3 print data=ソ表ー", "3 t v=ソ表ァゾ", "3 @", "4 chara face=ゾ\\ id=表ソ",
                            "6 print data=ァー表", "6 l"},
                           kCharsetShiftJis));
  // Labels are compared as Shift_JIS bytes. ソ表 comes before any block, so its number is 0.
  EXPECT_EQ(parser.Labels(), (std::map<std::string, int32_t>{{ToSjis("ソ表"), 0}}));
  EXPECT_TRUE(parser.Messages().empty());
}

}  // namespace
}  // namespace corvane::test

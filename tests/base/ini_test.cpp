// The configuration file reader: sections, comments, escapes in names,
// trimming, replacement rules, and multibyte characters whose trail bytes
// look like syntax.
#include "base/ini.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// Sections flattened to "[section]key=value" lines.
std::vector<std::string> Dump(const CIni& ini) {
  std::vector<std::string> out;
  // Sections come in the order Sections() gives them; every expected list starts with "[]", the
  // nameless section, even when it holds no pairs.
  for (const auto& [section, pairs] : ini.Sections()) {
    out.push_back("[" + section + "]");
    for (const auto& [k, v] : pairs) out.push_back(k + "=" + v);
  }
  return out;
}

// One parse case: the title for SCOPED_TRACE, the charset given to the CIni constructor, which
// decides which bytes start a multibyte character, the input text and the expected Dump output.
struct SCase {
  const char* title;
  int charset;
  std::string text;
  std::vector<std::string> expected;
};

TEST(Ini, Parse) {
  // In the expected lists a repeated header keeps only its last block, escapes are undone in names
  // but left in values, and in the Shift_JIS section the key starting with byte 0x81 comes before
  // the one starting with 0x83.
  const SCase cases[] = {
      {"pairs before the first header, comments, trimming, CR LF", kCharsetShiftJis,
       "  a = 1 \r\n; c=3\r\n\t[S]\r\n b\t=  x y \r\n",
       {"[]", "a=1", "[S]", "b=x y"}},
      {"a later pair in a block wins", kCharsetShiftJis, "[W]\nWIDTH=1024\nWIDTH=1280\n", {"[]", "[W]", "WIDTH=1280"}},
      {"a later block replaces the earlier one", kCharsetShiftJis, "[W]\nA=1\nB=2\n[X]\nC=3\n[W]\nB=4\n",
       {"[]", "[W]", "B=4", "[X]", "C=3"}},
      {"escapes in section names and keys, none in values", kCharsetShiftJis, "[a\\]b]\nk\\=x=v\\n\n",
       {"[]", "[a]b]", "k=x=v\\n"}},
      {"text after ] is read as a new line", kCharsetShiftJis, "[S] k=v\n", {"[]", "[S]", "k=v"}},
      {"a key runs across lines to its =", kCharsetShiftJis, "ab\ncd=1\n", {"[]", "ab\ncd=1"}},
      {"CR in values and names is dropped", kCharsetShiftJis, "[S\r]\nk\rey=a\rb\n", {"[]", "[S]", "key=ab"}},
      {"empty value is kept", kCharsetShiftJis, "[S]\nk=\n", {"[]", "[S]", "k="}},
      {"last line without line end", kCharsetShiftJis, "[S]\nk=v", {"[]", "[S]", "k=v"}},
      {"a key without = at the end yields nothing", kCharsetShiftJis, "[S]\nk=v\nbroken", {"[]", "[S]", "k=v"}},
      {"unterminated header", kCharsetShiftJis, "k=v\n[S", {"[]", "k=v", "[S]"}},
      // ソ 83 5C, 表 95 5C, ー 81 5B, ゾ 83 5D: trail bytes are not syntax.
      {"shift_jis trail bytes", kCharsetShiftJis, "[\x83\x5D]\n\x83\x5C=\x95\x5C\n\x81\x5B\x83\x5D=1\n",
       {"[]", "[\x83\x5D]", "\x81\x5B\x83\x5D=1", "\x83\x5C=\x95\x5C"}},
      {"a lead byte in a comment takes its trail bytes, line end included", kCharsetUtf8, "; \xE3\nk=v\na=b", {"[]", "a=b"}},
      {"utf-8 names", kCharsetUtf8, "[\xE3\x81\x82]\n\xE3\x81\x84=1\n", {"[]", "[\xE3\x81\x82]", "\xE3\x81\x84=1"}},
      {"a zero byte ends the data", kCharsetShiftJis, std::string("k=v\0[S]\n", 8), {"[]", "k=v"}},
  };
  // A new CIni per case, so no case sees the sections of another.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.title);
    CIni ini(c.charset);
    ini.Parse(c.text);
    EXPECT_EQ(Dump(ini), c.expected);
  }
}

TEST(Ini, ParseReplacesEarlierContent) {
  CIni ini;
  // The second Parse drops section A instead of merging with it, so Find returns null for A.
  ini.Parse("[A]\nx=1\n");
  ini.Parse("[B]\ny=2\n");
  EXPECT_EQ(ini.Find("A"), nullptr);
  EXPECT_EQ(ini.GetString("B", "y", "d"), "2");
}

// The data ends inside a character, an escape or a header; what follows the
// end is syntax that would change the result if it were read.
TEST(Ini, NeverReadsPastTheEnd) {
  // buffer holds more bytes than length; only the first length bytes are handed to Parse.
  struct SCut {
    int charset;
    std::string buffer;
    size_t length;
    std::vector<std::string> expected;
  };
  // Each cut lands on a lead byte, an escape backslash or an open header. In the first case the
  // lone lead byte 0x83 stays in the value and the [X] after the cut never shows up. In the third,
  // the header cut after its backslash is closed as [a].
  const SCut cases[] = {
      {kCharsetShiftJis, "k=\x83\n[X]", 3, {"[]", "k=\x83"}},
      {kCharsetShiftJis, "[\x83]k=v", 2, {"[]", "[\x83]"}},
      {kCharsetShiftJis, "[a\\]k=v", 3, {"[]", "[a]"}},
      {kCharsetShiftJis, "k\\=v", 2, {"[]"}},
      {kCharsetUtf8, "k=\xF8=x", 3, {"[]", "k=\xF8"}},
      {kCharsetUtf8, ";\xFF\nk=v", 2, {"[]"}},
  };
  for (const SCut& c : cases) {
    CIni ini(c.charset);
    // The string_view stops at the cut while the buffer goes on, so any read past length would
    // pick up the syntax that follows and change the result.
    ini.Parse(std::string_view(c.buffer.data(), c.length));
    EXPECT_EQ(Dump(ini), c.expected) << c.buffer.substr(0, c.length);
  }
}

TEST(Ini, TypedGetters) {
  CIni ini;
  ini.Parse("[W]\nempty=\nnum= 42px\nneg=-7\nword=true\none=1\nzero=0\n");
  struct SGet {
    const char* key;
    std::string str;
    int32_t num;
    bool flag;
  };
  // Defaults: "d", 99, true.
  const SGet cases[] = {
      {"missing", "d", 99, true},  {"empty", "", 99, true},   {"num", "42px", 42, true},
      {"neg", "-7", -7, true},     {"word", "true", 0, false}, {"one", "1", 1, true},
      {"zero", "0", 0, false},
  };
  // GetInt reads a leading number, so "42px" gives 42 and "true" gives 0, and GetBool follows that
  // number, with non-zero meaning true. An empty value falls back to the int and bool defaults but
  // returns "" as a string.
  for (const SGet& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.GetString("W", c.key, "d"), c.str);
    EXPECT_EQ(ini.GetInt("W", c.key, 99), c.num);
    EXPECT_EQ(ini.GetBool("W", c.key, true), c.flag);
  }
  EXPECT_EQ(ini.GetString("NONE", "num", "d"), "d");
  // Without a default argument, GetInt gives 0 and GetBool false.
  EXPECT_EQ(ini.GetInt("W", "empty"), 0);
  EXPECT_FALSE(ini.GetBool("W", "missing"));
  EXPECT_EQ(ini.GetInt("W", "num"), 42);
}

}  // namespace
}  // namespace corvane

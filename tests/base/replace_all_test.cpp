// Replacing everywhere without cutting into multibyte characters.
#include <gtest/gtest.h>

#include "base/charset.h"
#include "base/date_format.h"
#include "base/replace_all.h"

namespace corvane {
namespace {

TEST(ReplaceAll, SkipsOccurrencesThatStartOnTrailBytes) {
  struct CCase {
    std::string text, from, to;
    int charset;
    std::string expected;
  };
  const std::vector<CCase> cases = {
      {"a,b,,c", ",", "\\,", kCharsetShiftJis, "a\\,b\\,\\,c"},
      {"\x95\x5C\\", "\\", "/", kCharsetShiftJis, "\x95\x5C/"},    // 表 then a real '\'
      {"\x83\x4DM", "M", "3", kCharsetShiftJis, "\x83\x4D" "3"},    // ギ ends in 'M'
      {"\x83\x4DM", "M", "3", kCharsetUtf8, "\x83" "33"},            // the same bytes, UTF-8 rule
      {"x\xE3\x81\x82", "\x81\x82", "!", kCharsetUtf8, "x\xE3\x81\x82"},
      {"aaa", "aa", "a", kCharsetUtf8, "aa"},                        // goes on after the replacement
      {"abc", "", "x", kCharsetUtf8, "abc"},
  };
  for (const CCase& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.from, c.to, c.charset), c.expected) << c.text;
}

TEST(FormatDate, TokensLongBeforeShort) {
  CCalendarTime t{2012, 3, 5, 7, 8, 9};
  EXPECT_EQ(FormatDate("", t, kCharsetUtf8), "2012/03/05 07:08:09");
  EXPECT_EQ(FormatDate("yy/M/d", t, kCharsetUtf8), "12/3/5");
  EXPECT_EQ(FormatDate("yyyy-yy h:m:s", t, kCharsetUtf8), "2012-yy 7:8:9");
  CCalendarTime late{2009, 12, 31, 23, 59, 58};
  EXPECT_EQ(FormatDate("yy M MM", late, kCharsetUtf8), "09 M 12");
}

}  // namespace
}  // namespace corvane

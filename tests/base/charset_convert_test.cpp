#include <gtest/gtest.h>

#include <vector>

#include "base/charset.h"

namespace corvane {
namespace {

// Expected bytes were made with iconv(1), e.g. `printf '①' | iconv -t CP932`.
struct CConversionCase {
  std::string in;
  std::string out;
  bool failed;
};

TEST(CharsetConvert, Cp932ToUtf8) {
  const std::vector<CConversionCase> cases = {
      {"plain ascii", "plain ascii", false},
      {"\x83\x5C\x83\x74\x83\x67", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88", false},  // ソフト
      {"\x87\x40", "\xE2\x91\xA0", false},  // ① exists only in the Microsoft code page
      {"\\~\x83\x5C", "\\~\xE3\x82\xBD", false},  // backslash and tilde stay ASCII
      {"a\x81\nb", "a?\nb", true},  // a bad trail byte does not swallow the newline
      {"ab\x83", "ab?", true},      // lead byte cut off at the end
      {"\xA0x", "?x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out = "stale";
    EXPECT_EQ(Cp932ToUtf8(c.in, out), c.failed);
    EXPECT_EQ(out, c.out);
  }
}

TEST(CharsetConvert, Utf8ToCp932) {
  const std::vector<CConversionCase> cases = {
      {"\xE3\x82\xBD", "\x83\x5C", false},
      {"\xE2\x88\x92x", "\x81\x7Cx", false},  // minus sign
      {"a\xF0\x9F\x98\x80" "b", "a?b", true},   // no emoji in the code page
      {"\xFF" "a", "?a", true},
      {"\xE3\x82", "?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    EXPECT_EQ(Utf8ToCp932(c.in, out), c.failed);
    EXPECT_EQ(out, c.out);
  }
}

TEST(CharsetConvert, GameTextByCharset) {
  EXPECT_EQ(GameTextToUtf8("\x83\x5C", kCharsetShiftJis), "\xE3\x82\xBD");
  EXPECT_EQ(GameTextToUtf8("\xA5\xBD", kCharsetEucJp), "\xE3\x82\xBD");
  EXPECT_EQ(GameTextToUtf8("\x83\x5C", kCharsetUtf8), "\x83\x5C");  // copied untouched
}

}  // namespace
}  // namespace corvane

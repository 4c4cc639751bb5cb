// The ISO-2022-JP escapes over EUC-JP-MS, against glibc's iconv where it
// has the same character sets, and the sets it lacks by their byte rules.
#include <gtest/gtest.h>

#include "base/iso2022jp.h"
#include "base/japanese_encoding.h"
#include "tags/engine/var_tool_reference.h"

namespace corvane::testing {
namespace {

TEST(Iso2022Jp, EncodesLikeIconvForJisX0208) {
  const std::string utf8 = "漢字とかなABC、カナ。\n次の行";
  const std::string euc = ToolOutput("iconv -f UTF-8 -t EUC-JP", utf8);
  const std::string jis = ToolOutput("iconv -f UTF-8 -t ISO-2022-JP", utf8);
  ASSERT_FALSE(jis.empty());
  EXPECT_EQ(EucJpToIso2022Jp(euc), jis);
  EXPECT_EQ(Iso2022JpToEucJp(jis), euc);
}

TEST(Iso2022Jp, DecodesEverySetAndRefusesWhatItDoesNotKnow) {
  struct CCase {
    std::string jis;
    std::string euc;
  };
  const std::vector<CCase> cases = {
      {"\x1b$B$\"\x1b(B", "\xa4\xa2"},                    // あ
      {"\x1b$@$\"\x1b(Jz", "\xa4\xa2z"},                  // the older JIS X 0208 and JIS Roman
      {"\x1b(I12\x1b(B", "\x8e\xb1\x8e\xb2"},             // half-width ｱｲ
      {"a\x0e" "1\x0f" "b", "a\x8e\xb1" "b"},             // SO/SI katakana
      {"\x1b$(D01\x1b(B", "\x8f\xb0\xb1"},                // JIS X 0212
      {"\x1b$B$\"\n$\"", "\xa4\xa2\n$\""},                // a line break returns to ASCII
      {"\x1b$B$", "?"},                                   // cut short
      {"\x1b(Xa", "?(Xa"},                                // unknown escape
      {"\xff", "?"},                                      // 8-bit byte
      {"\x1b", "?"},
  };
  for (const CCase& c : cases) EXPECT_EQ(Iso2022JpToEucJp(c.jis), c.euc) << c.jis;
}

TEST(Iso2022Jp, KeepsMicrosoftRowsAndHalfWidthKanaFromShiftJis) {
  const std::string sjis = ToolOutput("iconv -f UTF-8 -t CP932", "ｱｲｳ①Ⅱ㈱～髙");
  ASSERT_FALSE(sjis.empty());
  const std::string jis = ConvertJapanese(sjis, EJapaneseEncoding::Sjis, EJapaneseEncoding::Jis);
  for (unsigned char c : jis) ASSERT_LT(c, 0x80);
  EXPECT_EQ(ConvertJapanese(jis, EJapaneseEncoding::Jis, EJapaneseEncoding::Sjis), sjis);
  EXPECT_NE(jis.find("\x1b(I"), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing

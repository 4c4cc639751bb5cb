/*
 * Checks CVariant, which holds either an int32_t or text and converts between them on request. A
 * parameterised table lists text inputs with the number GetInt must return and whether IsNumber
 * accepts the text. The other tests cover the default value, integer formatting, cache reset on
 * each setter, and copies.
 */
#include "vars/variant.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct TextCase {
  const char* text;
  int32_t number;
  bool isNumber;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class VariantTextTest : public ::testing::TestWithParam<TextCase> {};

// GetInt reads a leading number and stops at the first unusable character: "1F" gives 1 and "12-3"
// gives 12. Values wrap to 32 bits, so "4294967295" gives -1 and "2147483648" gives INT32_MIN.
// IsNumber is false for a leading space or plus sign, yet true for "-" and "0x", which read as 0.
TEST_P(VariantTextTest, ParsesLikeStrtoulAndClassifies) {
  const TextCase& c = GetParam();
  CVariant v{std::string(c.text)};
  EXPECT_EQ(v.GetInt(), c.number) << '"' << c.text << '"';
  EXPECT_EQ(v.IsNumber(), c.isNumber) << '"' << c.text << '"';
  EXPECT_TRUE(v.IsString());
  EXPECT_EQ(v.GetString(), c.text);  // parsing never rewrites the text
}

INSTANTIATE_TEST_SUITE_P(Table, VariantTextTest,
                         ::testing::Values(TextCase{"0x1F", 31, true}, TextCase{"0X10", 16, true},
                                           TextCase{"1F", 1, false}, TextCase{" 42", 42, false},
                                           TextCase{"-7", -7, true}, TextCase{"x", 0, false},
                                           TextCase{"0x", 0, true}, TextCase{"-", 0, true},
                                           TextCase{"+1", 1, false}, TextCase{"1.5", 1, false},
                                           TextCase{"", 0, false}, TextCase{"4294967295", -1, true},
                                           TextCase{"4294967296", -1, true}, TextCase{"2147483648", INT32_MIN, true},
                                           TextCase{"0xffffffff", -1, true}, TextCase{"0xg", 0, false},
                                           TextCase{"-0x1", 0, false}, TextCase{"12-3", 12, false},
                                           TextCase{"\x82\xa0", 0, false}, TextCase{"0", 0, true}));

TEST(VariantTest, NewValueIsIntegerZero) {
  CVariant v;
  EXPECT_FALSE(v.IsString());
  EXPECT_TRUE(v.IsNumber());
  EXPECT_EQ(v.GetInt(), 0);
  EXPECT_EQ(v.GetString(), "0");
}

TEST(VariantTest, IntegerFormatsAndStaysInteger) {
  // An int stays an int: GetString formats it without turning it into text.
  CVariant v(-3);
  EXPECT_EQ(v.GetString(), "-3");
  EXPECT_FALSE(v.IsString());
  EXPECT_EQ(v.GetInt(), -3);
  // INT32_MIN must format with its sign and all its digits.
  CVariant m(INT32_MIN);
  EXPECT_EQ(m.GetString(), "-2147483648");
}

TEST(VariantTest, SettersInvalidateTheCache) {
  CVariant v{std::string("12")};
  EXPECT_EQ(v.GetInt(), 12);
  v.SetString("7");
  EXPECT_EQ(v.GetInt(), 7);
  // SetInt turns a text value back into an int, and the next GetString formats the new number.
  v.SetInt(40);
  EXPECT_FALSE(v.IsString());
  EXPECT_EQ(v.GetString(), "40");
  v.SetInt(41);
  EXPECT_EQ(v.GetString(), "41");
  v.SetString("abc");
  EXPECT_EQ(v.GetString(), "abc");
  EXPECT_EQ(v.GetInt(), 0);
  EXPECT_FALSE(v.IsNumber());
}

TEST(VariantTest, CopiesCarryValueAndCache) {
  CVariant a(5);
  EXPECT_EQ(a.GetString(), "5");
  // The copy is independent: changing b leaves a's value and its formatted text alone.
  CVariant b = a;
  b.SetInt(6);
  EXPECT_EQ(a.GetString(), "5");
  EXPECT_EQ(b.GetString(), "6");
}

}  // namespace
}  // namespace corvane

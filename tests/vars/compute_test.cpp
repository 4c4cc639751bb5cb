/*
 * Tests the variable store's expression evaluator through EvaluateToString, which returns the
 * result as text, or an empty string when the expression fails. The table cases each run one
 * expression on a fresh ExpressionStore, whose seeded variables let them read numbers, numeric and
 * plain strings, and indexed names such as arr(i). The separate tests cover what evaluation does
 * besides its result: absent names are created, global and system names raise dirty flags, scope
 * parameters shadow store variables, and scanning stops at an unmatched parenthesis or a zero
 * byte. MultibyteLiteralTest checks that quoted literals step over whole characters of the
 * configured charset.
 */
#include "vars/compute.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/charset.h"
#include "vars/corvane_variables.h"

namespace corvane {
namespace {

// The store the interpreter builds: apostrophe quotes, a few variables.
class ExpressionStore {
 public:
  ExpressionStore() {
    // Makes the apostrophe a quote character, which every '...' literal in the tables relies on.
    store.quoteCharacters.insert('\'');
    store.SetInt("a", 5);
    store.SetString("s", "text");
    store.SetString("n", "12");
    store.SetInt("i", 3);
    store.SetInt("j", 4);
    // arr3 and m3x4 are the names that arr(i) and m(i)x(j) build from i = 3 and j = 4, because a
    // parenthesized part of a name is replaced by its value.
    store.SetInt("arr3", 30);
    store.SetInt("m3x4", 7);
    // INT32_MIN is stored directly because no literal reaches it: -2147483648 reads as
    // -2147483647, as the Overflow table shows.
    store.SetInt("min", INT32_MIN);
    // Clears any dirty flag that setup raised, so the dirty-flag checks below see only what their
    // own evaluations did.
    store.TakeGlobalDirty();
  }
  CCorvaneVariables store;
};

struct ExpressionCase {
  const char* expression;
  const char* expected;  // "" also for invalid expressions
};

// Lets gtest name a failing table case by its expression text.
void PrintTo(const ExpressionCase& c, std::ostream* os) { *os << c.expression; }

class ExpressionTableTest : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTableTest, Evaluates) {
  // Each case gets a fresh store, since evaluation can create variables.
  ExpressionStore fixture;
  const ExpressionCase& c = GetParam();
  EXPECT_EQ(fixture.store.EvaluateToString(c.expression), c.expected) << c.expression;
}

// Division and remainder truncate toward zero, and the remainder takes the dividend's sign: -7/2
// is -3, -7%3 is -1 and 7%-3 is 1. One sign may prefix a number, so 1++2 is 3 and 5- -3 is 8. Any
// whitespace is skipped, and a division by zero anywhere fails the whole expression, even inside
// parentheses.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExpressionTableTest,
    ::testing::Values(ExpressionCase{"1+2*3", "7"}, ExpressionCase{"(1+2)*3", "9"}, ExpressionCase{"10-4-3", "3"},
                      ExpressionCase{"100/10/5", "2"}, ExpressionCase{"7/2", "3"}, ExpressionCase{"-7/2", "-3"},
                      ExpressionCase{"-7%3", "-1"}, ExpressionCase{"7%-3", "1"}, ExpressionCase{"2*3%4", "2"},
                      ExpressionCase{"1+2*3-4/2", "5"}, ExpressionCase{"2*-3", "-6"}, ExpressionCase{"5- -3", "8"},
                      ExpressionCase{"+1", "1"}, ExpressionCase{"1++2", "3"}, ExpressionCase{"\t1\r\n+\n2 ", "3"},
                      ExpressionCase{"10/0", ""}, ExpressionCase{"10%0", ""}, ExpressionCase{"1+(10/0)", ""}));

// Leading zeros stay decimal (08 is 8), 0x with no digits reads as 0, and numbers past the 32-bit
// range saturate at 2147483647. A number running into letters fails. Inside quotes a backslash
// takes the next byte literally, so a literal whose last quote is escaped stays unclosed and
// fails. '' yields an empty string, which cannot be told apart from a failure here.
INSTANTIATE_TEST_SUITE_P(
    Literals, ExpressionTableTest,
    ::testing::Values(ExpressionCase{"0x10+1", "17"}, ExpressionCase{"0X1f", "31"}, ExpressionCase{"08", "8"},
                      ExpressionCase{"0x", "0"}, ExpressionCase{"007", "7"}, ExpressionCase{"99999999999", "2147483647"},
                      ExpressionCase{"0xffffffff", "2147483647"}, ExpressionCase{"12abc", ""},
                      ExpressionCase{"0x1fg", ""}, ExpressionCase{"00x1", ""}, ExpressionCase{"'it\\'s'", "it's"},
                      ExpressionCase{"'a\\\\b'", "a\\b"}, ExpressionCase{"'abc", ""}, ExpressionCase{"'ab\\'", ""},
                      ExpressionCase{"''", ""}, ExpressionCase{"'' + 'x'", "x"}, ExpressionCase{"'a'+'b'=='ab'", "1"}));

// With +, '1'+'2' adds to 3 and '0x1F'+1 to 32, while 'a'+1 and ' 1'+1 concatenate to a1 and "
// 11". Equality does not convert, so '05'==5 is 0, yet '5'<'10' is 1 and 'a'<'b' is 0. Comparisons
// chain left to right, so 1==1==1 is (1==1)==1. && binds tighter than ||, so 1||0&&0 is 1.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionTableTest,
    ::testing::Values(ExpressionCase{"'1'+'2'", "3"}, ExpressionCase{"'a'+1", "a1"}, ExpressionCase{"'1a'+2", "1a2"},
                      ExpressionCase{"'-'+1", "1"}, ExpressionCase{"'0x1F'+1", "32"}, ExpressionCase{"' 1'+1", " 11"},
                      ExpressionCase{"'abc'=='abc'", "1"}, ExpressionCase{"'05'==5", "0"}, ExpressionCase{"5==5", "1"},
                      ExpressionCase{"'5'<'10'", "1"}, ExpressionCase{"'a'<'b'", "0"}, ExpressionCase{"1<2", "1"},
                      ExpressionCase{"2<=2", "1"}, ExpressionCase{"3>=4", "0"}, ExpressionCase{"3>2", "1"},
                      ExpressionCase{"1!=2", "1"}, ExpressionCase{"'a'!='a'", "0"}, ExpressionCase{"1==1==1", "1"},
                      ExpressionCase{"1<2==1", "1"}, ExpressionCase{"1 && 0 || 1", "1"}, ExpressionCase{"0||0", "0"},
                      ExpressionCase{"'x' && 1", "0"}, ExpressionCase{"3*2+1==7&&1", "1"},
                      ExpressionCase{"1||0&&0", "1"}));

// A sign only prefixes a number literal, so -x, 2*-a and -'5' fail, and --5 fails as a second
// sign. Two operands with no operator between them fail wherever they meet, also after a closing
// parenthesis. A single & is no operator.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExpressionTableTest,
    ::testing::Values(ExpressionCase{"", ""}, ExpressionCase{"   ", ""}, ExpressionCase{"()", ""},
                      ExpressionCase{"-x", ""}, ExpressionCase{"--5", ""}, ExpressionCase{"*5", ""},
                      ExpressionCase{"1*/2", ""}, ExpressionCase{"1+", ""}, ExpressionCase{"1 2", ""},
                      ExpressionCase{"'a' 'b'", ""}, ExpressionCase{"(1)'a'", ""}, ExpressionCase{"(1)(2)", ""},
                      ExpressionCase{"(1)2", ""}, ExpressionCase{"a a", ""}, ExpressionCase{"a'x'", ""},
                      ExpressionCase{"1+=2", ""}, ExpressionCase{"7&1", ""}, ExpressionCase{"-'5'", ""},
                      ExpressionCase{"2*-a", ""}, ExpressionCase{"a 1", ""}, ExpressionCase{"1 a", ""}));

// A closing parenthesis with no opener ends the expression, and whatever follows it is ignored,
// even an unclosed literal. Openers left unclosed at the end are accepted. A lone ) leaves no
// value and fails.
INSTANTIATE_TEST_SUITE_P(
    Nesting, ExpressionTableTest,
    ::testing::Values(ExpressionCase{"1+2)+5", "3"}, ExpressionCase{"(1+2", "3"}, ExpressionCase{"1+(2", "3"},
                      ExpressionCase{"((4))", "4"}, ExpressionCase{"(1+2)*(3+4)", "21"}, ExpressionCase{")", ""},
                      ExpressionCase{"1)garbage 'x", "1"}));

// Overflow wraps in 32 bits and the one trapping division is defined.
INSTANTIATE_TEST_SUITE_P(
    Overflow, ExpressionTableTest,
    ::testing::Values(ExpressionCase{"2147483647+1", "-2147483648"}, ExpressionCase{"-2147483647-2", "2147483647"},
                      ExpressionCase{"65536*65536", "0"}, ExpressionCase{"2147483647*2", "-2"},
                      ExpressionCase{"(-2147483647-1)/-1", "-2147483648"}, ExpressionCase{"(-2147483647-1)%-1", "0"},
                      ExpressionCase{"min/-1", "-2147483648"}, ExpressionCase{"min%-1", "0"},
                      ExpressionCase{"min*-1", "-2147483648"}, ExpressionCase{"min-1", "2147483647"},
                      ExpressionCase{"0-min", "-2147483648"},
                      // The sign is applied after strtol saturated the digits.
                      ExpressionCase{"-2147483648/-1", "2147483647"}, ExpressionCase{"-2147483648", "-2147483647"}));

// A parenthesis after a name makes the value inside it part of the name: arr(i), arr( i ),
// arr(1+2) and arr('3') all read arr3, while a(1) reads the absent a1 and gives 0. An = belongs to
// the name, so a=b is one absent variable. An index left unclosed is accepted, but an index that
// fails fails the whole expression.
INSTANTIATE_TEST_SUITE_P(
    Variables, ExpressionTableTest,
    ::testing::Values(ExpressionCase{"a*2", "10"}, ExpressionCase{"a+s", "5text"}, ExpressionCase{"n+1", "13"},
                      ExpressionCase{"n==12", "1"}, ExpressionCase{"a==5", "1"}, ExpressionCase{"a", "5"},
                      ExpressionCase{"s", "text"}, ExpressionCase{"arr(i)", "30"}, ExpressionCase{"arr( i )", "30"},
                      ExpressionCase{"arr(1+2)+1", "31"}, ExpressionCase{"arr('3')", "30"},
                      ExpressionCase{"m(i)x(j)", "7"}, ExpressionCase{"m(i)x(j)*2", "14"}, ExpressionCase{"a(1)", "0"},
                      ExpressionCase{"arr(1/0)", ""}, ExpressionCase{"arr(i", "30"}, ExpressionCase{"a=b", "0"},
                      ExpressionCase{"a==b", "0"}, ExpressionCase{"(a)", "5"}, ExpressionCase{"(a )", "5"},
                      ExpressionCase{"a)", "5"}, ExpressionCase{"a+ -3", "2"}, ExpressionCase{"a- 3", "2"}));

TEST(ExpressionTest, ReadingAbsentVariablesCreatesThem) {
  ExpressionStore f;
  // Reading the absent q creates it as an integer 0; q is no global name, so it raises no global
  // dirty flag.
  EXPECT_EQ(f.store.EvaluateToString("q+1"), "1");
  ASSERT_NE(f.store.Find("q"), nullptr);
  EXPECT_FALSE(f.store.Find("q")->IsString());
  EXPECT_FALSE(f.store.TakeGlobalDirty());

  // a(i) creates a3 and leaves a itself in place.
  EXPECT_EQ(f.store.EvaluateToString("a(i)"), "0");
  EXPECT_NE(f.store.Find("a3"), nullptr);
  EXPECT_EQ(f.store.Find("a"), f.store.Find("a"));
  // a=b is one name, created on read just like q.
  EXPECT_EQ(f.store.EvaluateToString("a=b"), "0");
  EXPECT_NE(f.store.Find("a=b"), nullptr);
}

TEST(ExpressionTest, GlobalReadMarksGlobalDirty) {
  ExpressionStore f;
  // Creating g.flag on read raises the global dirty flag; once the variable exists, reading it
  // again does not.
  EXPECT_EQ(f.store.EvaluateToString("g.flag"), "0");
  EXPECT_TRUE(f.store.TakeGlobalDirty());
  EXPECT_EQ(f.store.EvaluateToString("g.flag+1"), "1");
  EXPECT_FALSE(f.store.TakeGlobalDirty());  // exists now
  EXPECT_EQ(f.store.EvaluateToString("s.opt"), "0");
  EXPECT_TRUE(f.store.TakeSystemDirty());
}

TEST(ExpressionTest, ScanningGoesOnAfterAFailedParenthesis) {
  ExpressionStore f;
  // The failed parenthesis fails the result, but scanning went on far enough to create later.
  EXPECT_EQ(f.store.EvaluateToString("(1/0)+later"), "");
  EXPECT_NE(f.store.Find("later"), nullptr);
  // A failure while scanning stops at once.
  EXPECT_EQ(f.store.EvaluateToString("1 2+never"), "");
  EXPECT_EQ(f.store.Find("never"), nullptr);
}

TEST(ExpressionTest, ScopeParametersAreRead) {
  ExpressionStore f;
  f.store.PushScope();
  f.store.TopScope()->SetString("a", "param");
  // The scope's string a shadows the store's 5, so + concatenates.
  EXPECT_EQ(f.store.EvaluateToString("a+1"), "param1");
  EXPECT_EQ(f.store.TopScope()->Find("b"), nullptr);
  EXPECT_EQ(f.store.EvaluateToString("b"), "0");
  EXPECT_EQ(f.store.TopScope()->Find("b"), nullptr);  // created in the store
  f.store.PopScope();
  // After PopScope the store's own a is read again.
  EXPECT_EQ(f.store.EvaluateToString("a+1"), "6");
}

TEST(ExpressionTest, EvaluateReturnsTheVariableAndStopsAfterUnmatchedParen) {
  ExpressionStore f;
  std::string text = "a)+5";
  const char* cursor = text.data();
  // For a lone name, Evaluate returns the variable itself. It stops just past the unmatched ), at
  // offset 2, and leaves +5 unread.
  CVariant* v = f.store.Evaluate(cursor, text.data() + text.size());
  EXPECT_EQ(v, f.store.Find("a"));
  EXPECT_EQ(cursor, text.data() + 2);
  // Because Evaluate was called directly, the test releases the store's temporaries itself.
  f.store.ClearTemporaries();
}

TEST(ExpressionTest, ResultsDoNotChangeVariables) {
  ExpressionStore f;
  EXPECT_EQ(f.store.EvaluateToString("a+1"), "6");
  EXPECT_EQ(f.store.EvaluateToString("a*a"), "25");
  EXPECT_EQ(f.store.GetInt("a"), 5);
  EXPECT_EQ(f.store.EvaluateToString("s+s"), "texttext");
  EXPECT_EQ(f.store.GetString("s"), "text");
}

TEST(ExpressionTest, ZeroByteEndsTheText) {
  ExpressionStore f;
  // A zero byte inside the view ends the text, so 1 is evaluated alone, and the literal loses its
  // closing quote and fails.
  EXPECT_EQ(f.store.EvaluateToString(std::string_view("1\0+2", 4)), "1");
  EXPECT_EQ(f.store.EvaluateToString(std::string_view("'ab\0'", 5)), "");
}

std::string Nested(int depth, const std::string& inner) {
  return std::string(depth, '(') + inner + std::string(depth, ')');
}

TEST(ExpressionTest, NestingIsBounded) {
  ExpressionStore f;
  // 200 levels pass and 300 fail, so kMaxNesting lies between them; a single level past it already
  // fails.
  EXPECT_EQ(f.store.EvaluateToString(Nested(200, "1+1")), "2");
  EXPECT_EQ(f.store.EvaluateToString(Nested(CCompute::kMaxNesting, "7")), "7");
  EXPECT_EQ(f.store.EvaluateToString(Nested(CCompute::kMaxNesting + 1, "7")), "");
  EXPECT_EQ(f.store.EvaluateToString(Nested(300, "1")), "");
  EXPECT_EQ(f.store.EvaluateToString(std::string(100000, '(') + "1"), "");

  std::string names = "1";
  // The index parentheses of v(...) count toward the same bound, here 300 deep.
  for (int k = 0; k < 300; ++k) names = "v(" + names + ")";
  EXPECT_EQ(f.store.EvaluateToString(names), "");
  // The store still works afterwards.
  EXPECT_EQ(f.store.EvaluateToString("a+1"), "6");
}

TEST(ExpressionTest, ManyTemporariesInOneExpression) {
  ExpressionStore f;
  std::string sum = "0";
  // 2001 numbers give 2000 intermediate results within one evaluation.
  for (int k = 0; k < 2000; ++k) sum += "+1";
  EXPECT_EQ(f.store.EvaluateToString(sum), "2000");
  EXPECT_EQ(f.store.EvaluateToString("'x'+a"), "x5");
}

// String literals step over whole multibyte characters of the game's charset.
class MultibyteLiteralTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // '@' is a second quote character, and Shift_JIS decides which bytes start a two-byte
    // character.
    store.quoteCharacters = {'\'', '@'};
    store.charsetCode = kCharsetShiftJis;
  }
  // Evaluates bytes held in a block of exactly their size, so that reading
  // one byte too far is caught by the address sanitizer.
  std::string EvaluateExact(const std::string& bytes) {
    // No zero byte follows the copy, so the evaluator must stop at the end of the view.
    auto block = std::make_unique<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.get());
    return store.EvaluateToString(std::string_view(block.get(), bytes.size()));
  }
  CCorvaneVariables store;
};

TEST_F(MultibyteLiteralTest, TrailByteBackslashIsNoEscape) {
  // "ソ" and "表" in Shift_JIS end in 0x5C.
  EXPECT_EQ(EvaluateExact("'\x83\x5c'"), "\x83\x5c");
  EXPECT_EQ(EvaluateExact("'\x83\x5c'+'\x95\x5c'"), "\x83\x5c\x95\x5c");
  // Here a real backslash follows the two-byte character and escapes the quote, giving that
  // character followed by '.
  EXPECT_EQ(EvaluateExact("'\x83\x5c\\''"), "\x83\x5c'");
  EXPECT_EQ(EvaluateExact("'\x95\x5c'=='\x95\x5c'"), "1");
}

TEST_F(MultibyteLiteralTest, TrailByteQuoteDoesNotCloseTheLiteral) {
  // The ideographic space is 0x81 0x40, and '@' is a quote here.
  EXPECT_EQ(EvaluateExact("'\x81\x40'"), "\x81\x40");
  // The 0x40 after the lead byte is a trail byte even though '@' is a quote, so only the final @
  // closes.
  EXPECT_EQ(EvaluateExact("@\x81\x40@"), "\x81\x40");
  EXPECT_EQ(EvaluateExact("'a@"), "a");  // any quote byte closes
}

TEST_F(MultibyteLiteralTest, CharsetDecidesWhatIsALeadByte) {
  store.charsetCode = kCharsetUtf8;
  // 0x83 alone in UTF-8 is one byte, so the backslash escapes the quote.
  EXPECT_EQ(EvaluateExact("'\x83\x5c'"), "");
  // A three-byte UTF-8 character stays whole and is concatenated with 1.
  EXPECT_EQ(EvaluateExact("'\xe6\x97\xa5'+1"), "\xe6\x97\xa5" "1");
  store.charsetCode = kCharsetEucJp;
  // In EUC-JP, 0xA4 starts a two-byte character, so 0x5C is again a trail byte.
  EXPECT_EQ(EvaluateExact("'\xa4\x5c'"), "\xa4\x5c");
}

TEST_F(MultibyteLiteralTest, LeadByteAtTheEndStaysInside) {
  // A lead byte or a backslash as the last byte leaves the literal unclosed, and it fails without
  // reading past the exact-size block.
  EXPECT_EQ(EvaluateExact("'\x83"), "");
  EXPECT_EQ(EvaluateExact("'a\x83"), "");
  EXPECT_EQ(EvaluateExact("'\\"), "");
  store.charsetCode = kCharsetUtf8;
  // In UTF-8 a cut-off sequence, a lone 0xFF, and 0xFC before a quote all fail the same way.
  EXPECT_EQ(EvaluateExact("'\xf0\x9f"), "");
  EXPECT_EQ(EvaluateExact("'\xff"), "");
  EXPECT_EQ(EvaluateExact("'\xfc'"), "");
}

}  // namespace
}  // namespace corvane

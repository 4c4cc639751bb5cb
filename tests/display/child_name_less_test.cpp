/*
 * Checks the ordering of child names. Names that read as integers sort by value ahead of all other
 * names, and equal values fall back to byte order. The comparator must also be a strict weak
 * order, so sorting never merges or loses names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "display/child_name_less.h"

namespace corvane {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  // Returns a sorted copy so each expectation compares a whole order at once.
  std::sort(names.begin(), names.end(), CChildNameLess());
  return names;
}

TEST(ChildNameOrderTest, NumbersByValueBeforeOtherNames) {
  EXPECT_EQ(Sorted({"b", "10", "a", "2"}), (std::vector<std::string>{"2", "10", "a", "b"}));
  // 007 and 7 tie at seven, so byte order puts 007 first. 1a is not a number and goes after every
  // number.
  EXPECT_EQ(Sorted({"1a", "10", "9", "-3", "-20", "007", "7"}),
            (std::vector<std::string>{"-20", "-3", "007", "7", "9", "10", "1a"}));
  // Longer than any integer: compared as digit strings, no overflow.
  EXPECT_EQ(Sorted({"99999999999999999999", "100000000000000000000", "2147483648", "2147483647"}),
            (std::vector<std::string>{"2147483647", "2147483648", "99999999999999999999", "100000000000000000000"}));
  EXPECT_EQ(Sorted({"-0", "0", "-", "", "00"}), (std::vector<std::string>{"", "-", "-0", "0", "00"}))
      << "all zero: ties fall back to byte order";
}

TEST(ChildNameOrderTest, MixedNamesNoLongerFormACycle) {
  // By atoi for numeric pairs and bytes otherwise, 9 < 10 < 1a < 9.
  CChildNameLess less;
  // 1a must follow both 9 and 10, which rules out the cycle described above.
  EXPECT_TRUE(less("9", "10"));
  EXPECT_TRUE(less("10", "1a"));
  EXPECT_TRUE(less("9", "1a"));
  EXPECT_FALSE(less("1a", "9"));
}

std::string RandomName(std::mt19937& random) {
  // The pieces cover a sign, leading zeros, letters of both cases and a digit run past 32 bits.
  // Picking zero pieces gives the empty name.
  static const char* const pieces[] = {"-", "0", "1", "9", "a", "B", "00", "10", "999999999999"};
  std::uniform_int_distribution<int> length(0, 4);
  std::uniform_int_distribution<int> piece(0, std::size(pieces) - 1);
  std::string name;
  for (int i = length(random); i > 0; --i) name += pieces[piece(random)];
  return name;
}

TEST(ChildNameOrderTest, IsAStrictWeakOrderOnRandomNames) {
  std::mt19937 random(12345);
  std::vector<std::string> names;
  // 120 random names plus the nine fixed edge cases make 129, so the loop below checks 129 cubed,
  // about 2.1 million, triples.
  for (int i = 0; i < 120; ++i) names.push_back(RandomName(random));
  for (const char* fixed : {"9", "10", "1a", "-1", "-", "", "a", "-a", "0a"}) names.push_back(fixed);
  CChildNameLess less;
  auto equivalent = [&less](const std::string& a, const std::string& b) { return !less(a, b) && !less(b, a); };
  for (const auto& a : names) {
    ASSERT_FALSE(less(a, a)) << a;
    for (const auto& b : names) {
      if (less(a, b)) {
        ASSERT_FALSE(less(b, a)) << a << " / " << b;
      }
      // Equivalent names are identical: the map never merges two names.
      if (equivalent(a, b)) {
        ASSERT_EQ(a, b);
      }
      for (const auto& c : names) {
        if (less(a, b) && less(b, c)) {
          ASSERT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane

// The Shift_JIS code table against Python's cp932 codec over every code.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "base/sjis_table.h"

namespace corvane {
namespace {

std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Every single byte and every two-byte code with a lead byte of the code
// page, as "code unit" lines; codes the codec refuses or that decode to
// more than one unit are left out.
const char kOracle[] = R"(
import sys
out = []
def emit(code, raw):
    try:
        text = raw.decode('cp932')
    except UnicodeDecodeError:
        return
    units = text.encode('utf-16-le')
    if len(units) == 2:
        out.append('%x %x' % (code, int.from_bytes(units, 'little')))
for b in range(256):
    emit(b, bytes([b]))
for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
    for trail in range(256):
        emit(lead << 8 | trail, bytes([lead, trail]))
sys.stdout.write('\n'.join(out))
)";

TEST(SjisTable, MatchesPythonCp932OverEveryCode) {
  // The script goes in through a temporary file: popen gives one direction.
  const auto script = std::filesystem::temp_directory_path() / "corvane-cp932-oracle.py";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(kOracle, f);
    std::fclose(f);
  }
  FILE* pipe = popen((Python() + " " + script.string()).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::map<uint32_t, uint32_t> expected;
  unsigned code = 0, unit = 0;
  while (std::fscanf(pipe, "%x %x", &code, &unit) == 2) expected[code] = unit;
  ASSERT_EQ(pclose(pipe), 0);
  std::filesystem::remove(script);
  ASSERT_GT(expected.size(), 7000u);

  int mismatches = 0;
  for (uint32_t c = 0; c < 0x10000; ++c) {
    const unsigned lead = c >> 8;
    if (c >= 0x100 && !((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) {
      EXPECT_EQ(SjisToUtf16(c), 0) << std::hex << c;
      continue;
    }
    auto it = expected.find(c);
    // Python decodes 0x00 to U+0000, which the table keeps as "no character".
    const uint32_t want = it == expected.end() ? 0 : it->second;
    if (SjisToUtf16(c) != want && mismatches++ < 20)
      ADD_FAILURE() << std::hex << "code 0x" << c << ": table 0x" << SjisToUtf16(c) << ", cp932 0x" << want;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SjisTable, CodesThatDifferFromPlainShiftJis) {
  struct {
    uint32_t code;
    uint16_t unit;
  } cases[] = {
      {0x5C, 0x5C},      // backslash, not the yen sign
      {0x7E, 0x7E},      // tilde, not the overline
      {0xA1, 0xFF61},    // half-width katakana
      {0xDF, 0xFF9F},
      {0x8140, 0x3000},  // ideographic space
      {0x815F, 0xFF3C},  // full-width reverse solidus
      {0x8160, 0xFF5E},  // wave dash as the full-width tilde
      {0x8790, 0x2252},  // NEC row 13
      {0xED40, 0x7E8A},  // NEC-selected IBM extension
      {0x82A0, 0x3042},  // あ
      {0x8100, 0},       // trail byte out of range
      {0x100000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SjisToUtf16(c.code), c.unit) << std::hex << c.code;
}

TEST(SjisTable, FirstUtf16UnitOfUtf8) {
  struct {
    std::string bytes;
    uint16_t unit;
  } cases[] = {
      {"", 0},
      {"A", 0x41},
      {"\xE3\x81\x82", 0x3042},          // あ
      {"\xC3\xA9x", 0xE9},               // only the first character counts
      {"\xF0\x9F\x98\x80", 0xD83D},      // U+1F600: the high surrogate
      {"\xE3\x81", 0xFFFD},              // cut off
      {"\xF8\x88\x80\x80\x80", 0xFFFD},  // no such lead byte
      {"\xC0\xAF", 0xFFFD},              // overlong
      {"\xED\xA0\x80", 0xFFFD},          // an encoded surrogate
      {"\x80", 0xFFFD},                  // a lone trail byte
  };
  for (const auto& c : cases) EXPECT_EQ(FirstUtf16Unit(c.bytes), c.unit) << c.bytes;
}

}  // namespace
}  // namespace corvane

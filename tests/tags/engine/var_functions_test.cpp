// The var tag's system functions against references computed by outside
// tools: iconv, Python's urllib, coreutils base64 and date, the RFC 2202
// HMAC-SHA1 vectors, the CRC-32 check value and the published MT19937
// sequence.
#include <gmock/gmock.h>

#include <ctime>
#include <functional>
#include <optional>

#include "base/os_calls.h"
#include "engine/engine_fixture.h"
#include "support/scoped_environment.h"
#include "tags/engine/var_tool_reference.h"

namespace corvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every case runs in Tokyo time, whatever the machine's zone.
class VarFunctionsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // tzset makes the C library read TZ, which the tz member set before SetUp ran.
    tzset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Resetting tz drops the scoped TZ setting after the engine is down; tzset then reloads the
    // zone from the environment as it now stands.
    tz.reset();
    tzset();
  }
  // Starts an engine on a script that only stops and runs two frames, leaving a live engine for
  // single var tags.
  void Boot() {
    game.Write("main.iet", "[stop]\n");
    ASSERT_TRUE(Start());
    Run(2);
  }
  // Runs one var tag without a script line. line defaults to 7, which is why expected messages
  // read main.iet(7).
  void Var(CScriptBlock::Params params, int32_t line = 7) {
    engine->ExecuteBlock(CScriptBlock("var", std::move(params), line), false);
  }
  using EngineTest::Var;

  // Members are built before SetUp, so TZ is already Asia/Tokyo when SetUp calls tzset.
  std::unique_ptr<CScopedEnvironment> tz = std::make_unique<CScopedEnvironment>("TZ", "Asia/Tokyo");
};

// 2012-03-05 07:08:09 in Tokyo (TZ=Asia/Tokyo date -d @1330898889).
constexpr int64_t kFixedSeconds = 1330898889;

// One reference row: the system function, its own parameters, the variable to read back, and a
// function that computes the expected text.
struct CCase {
  std::string system;
  CScriptBlock::Params params;
  // The variable read back (the result's name, or an element of it).
  std::string read;
  // Called only after the tag has run, so each outside tool runs once per checked row.
  std::function<std::string()> expected;
};

// Gives the literal-valued rows a std::string, like the lambdas that call tools.
std::string Literal(const char* text) { return text; }

// 0x815C is U+2015 in CP932 (U+2014 goes there too, one way only), so the
// bar is the one that reads back as itself.
const char kJapanese[] = "日本語のテキスト、ABC①Ⅱ～―";
// Plain JIS X 0208 only, for the ISO-2022-JP comparison (glibc's converter
// has none of the Microsoft rows).
const char kPlainJapanese[] = "漢字とかなABC、カナ。";

// Reference conversion by the iconv command, with text given as the tool's input.
std::string Iconv(const char* from, const char* to, const std::string& text) {
  return ToolOutput(std::string("iconv -f ") + from + " -t " + to, text);
}

// program sits inside double quotes on a shell line, so it cannot hold double quotes itself; the
// Python snippets here use single quotes only.
std::string Python(const std::string& program, const std::string& input) {
  return ToolOutput("/usr/bin/python3 -c \"" + program + "\"", input);
}

// Turns a digest printed in hex into Base64, the form hmac_sha1_base64 gives.
std::string HexToBase64(const char* hex) {
  return ToolOutput(std::string("/usr/bin/python3 -c \"import base64,sys;sys.stdout.write(base64.b64encode(bytes.fromhex('") +
                    hex + "')).decode())\"");
}

// date's answer without its line feed.
std::string DateField(const char* field) {
  // The minus flags drop leading zeros, so month 03 reads 3, matching the unpadded fields the date
  // function stores.
  return ToolOutput("TZ=Asia/Tokyo date -d @" + std::to_string(kFixedSeconds) + " +" + field + " | tr -d '\\n'");
}

TEST_F(VarFunctionsTest, ResultsMatchOutsideReferences) {
  const std::string sjis = Iconv("UTF-8", "CP932", kJapanese);
  const std::string euc = Iconv("UTF-8", "EUC-JP-MS", kJapanese);
  const std::string jis = Iconv("UTF-8", "ISO-2022-JP", kPlainJapanese);
  // An empty reference means iconv is absent or lacks a codeset, and the test stops rather than
  // compare against nothing.
  ASSERT_FALSE(sjis.empty() || euc.empty() || jis.empty()) << "iconv did not run";
  // Covers space, reserved and unreserved marks, multibyte UTF-8, a control byte and 0xff, all
  // checked against quote with no safe characters.
  const std::string urlText = std::string("a b&c=d/~-._+%") + kJapanese + "\x01\xff";
  // + for space, a valid three-byte escape, and malformed escapes (%zz, %4, a final %) that must
  // come through as Python leaves them.
  const std::string urlEncoded = "a%2Bb+c%E6%97%A5%zz%4%";
  game.Write("check.txt", "123456789");
  // Opens with NUL and high bytes; the explicit length 4 keeps the NUL in the string.
  game.Write("binary.bin", std::string("\x00\x01\xfe\xff", 4) + kJapanese);
  // Larger than 3 MiB, for a CRC over a long file.
  const std::string big(3 * 1048576 + 5, 'q');
  game.Write("big.bin", big);
  const std::string binaryPath = game.Path() + "/binary.bin";
  const std::string bigPath = game.Path() + "/big.bin";

  // Keys for the HMAC rows below, 20, 20, 25 and 80 bytes long.
  const std::string key20(20, '\x0b');
  const std::string keyAa20(20, '\xaa');
  const std::string key25 = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19";
  const std::string keyAa80(80, '\xaa');

  // sjis, euc and jis are compared with iconv's CP932, EUC-JP-MS and ISO-2022-JP output in both
  // directions, and also between the Japanese encodings directly.
  const std::vector<CCase> cases = {
      {"convert_encoding", {{"source", kJapanese}, {"from", "utf8"}, {"to", "sjis"}}, "r", [&] { return sjis; }},
      {"convert_encoding", {{"source", sjis}, {"from", "sjis"}, {"to", "utf8"}}, "r", [] { return Literal(kJapanese); }},
      {"convert_encoding", {{"source", kJapanese}, {"from", "utf8"}, {"to", "euc"}}, "r", [&] { return euc; }},
      {"convert_encoding", {{"source", euc}, {"from", "euc"}, {"to", "sjis"}}, "r", [&] { return sjis; }},
      {"convert_encoding", {{"source", sjis}, {"from", "sjis"}, {"to", "euc"}}, "r", [&] { return euc; }},
      {"convert_encoding", {{"source", kPlainJapanese}, {"from", "utf8"}, {"to", "jis"}}, "r", [&] { return jis; }},
      {"convert_encoding", {{"source", jis}, {"from", "jis"}, {"to", "utf8"}}, "r", [] { return Literal(kPlainJapanese); }},
      {"convert_encoding", {{"source", jis}, {"from", "jis"}, {"to", "sjis"}}, "r",
       [] { return Iconv("UTF-8", "CP932", kPlainJapanese); }},
      // A character CP932 lacks becomes '?'.
      {"convert_encoding", {{"source", "a\xF0\x9F\x98\x80" "b"}, {"from", "utf8"}, {"to", "sjis"}}, "r",
       [] { return Literal("a?b"); }},
      {"to_utf8", {{"source", sjis}}, "r", [] { return Literal(kJapanese); }},
      {"to_sjis", {{"source", kJapanese}}, "r", [&] { return sjis; }},
      {"url_encode", {{"source", urlText}}, "r",
       [&] { return Python("import sys,urllib.parse;sys.stdout.write(urllib.parse.quote(sys.stdin.buffer.read(),safe=''))", urlText); }},
      {"url_encode", {{"source", " "}}, "r", [] { return Literal("%20"); }},
      {"url_decode", {{"source", urlEncoded}}, "r",
       [&] {
         // unquote_to_bytes leaves + alone, so + is turned into a space first, as url_decode does.
         return Python(
             "import sys,urllib.parse;sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(sys.stdin.read().replace('+',' ')))",
             urlEncoded);
       }},
      {"base64_encode", {{"source", "abc"}}, "r", [] { return ToolOutput("base64 -w0", "abc"); }},
      {"base64_encode", {{"source", "ab"}}, "r", [] { return ToolOutput("base64 -w0", "ab"); }},
      {"base64_encode", {{"source", "a"}}, "r", [] { return ToolOutput("base64 -w0", "a"); }},
      {"base64_encode", {{"source", ""}}, "r", [] { return Literal(""); }},
      {"base64_encode", {{"source", sjis}}, "r", [&] { return ToolOutput("base64 -w0", sjis); }},
      // RFC 2202 section 3, test cases 1, 3, 4, 6 and 7 (digests as printed there).
      {"hmac_sha1_base64", {{"key", key20}, {"message", "Hi There"}}, "r",
       [] { return HexToBase64("b617318655057264e28bc0b6fb378c8ef146be00"); }},
      {"hmac_sha1_base64", {{"key", keyAa20}, {"message", std::string(50, '\xdd')}}, "r",
       [] { return HexToBase64("125d7342b9ac11cd91a39af48aa17b4f63f175d3"); }},
      {"hmac_sha1_base64", {{"key", key25}, {"message", std::string(50, '\xcd')}}, "r",
       [] { return HexToBase64("4c9007f4026250c6bc8414f9bf50c86c2d7235da"); }},
      {"hmac_sha1_base64", {{"key", keyAa80}, {"message", "Test Using Larger Than Block-Size Key - Hash Key First"}}, "r",
       [] { return HexToBase64("aa4ae5e15272d00e95705637ce8a3b55ed402112"); }},
      {"hmac_sha1_base64",
       {{"key", keyAa80}, {"message", "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"}}, "r",
       [] { return HexToBase64("e8e99d0f45237d786d6bbaa7965c7808bbff1a91"); }},
      // Test case 2's key "Jefe" is shorter than 20 bytes: refused.
      {"hmac_sha1_base64", {{"key", "Jefe"}, {"message", "what do ya want for nothing?"}}, "r", [] { return Literal(""); }},
      {"file_crc", {{"file", "check.txt"}}, "r", [] { return Literal("cbf43926"); }},
      {"file_crc", {{"file", "check.txt"}, {"zerox", "1"}, {"caps", "1"}}, "r", [] { return Literal("0xCBF43926"); }},
      {"file_crc", {{"file", "check.txt"}, {"zerox", "0"}, {"caps", "0"}}, "r", [] { return Literal("cbf43926"); }},
      {"file_crc", {{"file", "binary.bin"}}, "r",
       [&] { return Python("import sys,zlib;sys.stdout.write('%x' % zlib.crc32(open('" + binaryPath + "','rb').read()))", ""); }},
      {"file_crc", {{"file", "big.bin"}}, "r",
       [&] { return Python("import sys,zlib;sys.stdout.write('%x' % zlib.crc32(open('" + bigPath + "','rb').read()))", ""); }},
      {"file_crc", {{"file", "absent.txt"}}, "r", [] { return Literal(""); }},
      {"date", {}, "r.year", [] { return DateField("%-Y"); }},
      {"date", {}, "r.month", [] { return DateField("%-m"); }},
      {"date", {}, "r.day", [] { return DateField("%-d"); }},
      {"date", {}, "r.hour", [] { return DateField("%-H"); }},
      {"date", {}, "r.minute", [] { return DateField("%-M"); }},
      {"date", {}, "r.second", [] { return DateField("%-S"); }},
      {"unixtime", {}, "r", [] { return ToolOutput("TZ=Asia/Tokyo date -d '2012-03-05 07:08:09' +%s | tr -d '\\n'"); }},
      {"character_reference_to_utf8", {{"source", "&#12354;&#x3044;&#X3046;a&#65;"}}, "r",
       [] { return Python("import sys;sys.stdout.buffer.write((chr(12354)+chr(0x3044)+chr(0x3046)+'aA').encode())", ""); }},
      {"character_reference_to_utf8", {{"source", "&#xD83D;&#xDE00;"}}, "r",
       [] { return Python("import sys;sys.stdout.buffer.write(chr(0x1F600).encode())", ""); }},
      {"length", {{"source", kJapanese}}, "r", [] { return std::to_string(sizeof(kJapanese) - 1); }},
      {"find", {{"source", "abcabc"}, {"string", "ca"}}, "r", [] { return Literal("2"); }},
      {"find", {{"source", "abc"}, {"string", "x"}}, "r", [] { return Literal("-1"); }},
      {"find", {{"source", "abc"}, {"string", ""}}, "r", [] { return Literal("0"); }},
      {"substr", {{"source", "abcdef"}, {"position", "2"}, {"length", "4"}}, "r", [] { return Literal("cdef"); }},
      {"explode", {{"source", "a,b\\,c"}}, "r.size", [] { return Literal("2"); }},
      {"explode", {{"source", "a,b\\,c"}}, "r.1", [] { return Literal("b,c"); }},
      {"explode", {{"source", ""}}, "r.size", [] { return Literal("1"); }},
      {"explode", {{"source", "x;y;"}, {"delimiter", ";"}}, "r.size", [] { return Literal("3"); }},
      {"os", {}, "r", [] { return Literal("windows"); }},
  };

  // date and unixtime read this fixed calendar time from the fake clock, which is why their
  // references use the same instant.
  clock->SetCalendarSeconds(kFixedSeconds);
  Boot();
  for (const CCase& c : cases) {
    // r and every field a row might read are erased first, so a row that writes nothing cannot
    // pass on the previous row's value.
    engine->Variables().Erase("r");
    for (const char* field : {"r.size", "r.0", "r.1", "r.year", "r.month", "r.day", "r.hour", "r.minute", "r.second"})
      engine->Variables().Erase(field);
    CScriptBlock::Params params = c.params;
    // Set after copying, so name and system always win over the row's own params.
    params["name"] = "r";
    params["system"] = c.system;
    Var(params);
    const std::string expected = c.expected();
    // The row's offset in the vector identifies the failing case.
    EXPECT_EQ(Var(c.read), expected) << c.system << " reading " << c.read << " (case " << (&c - cases.data()) << ")";
  }
  // No row may log anything, including the rows whose result is empty.
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(VarFunctionsTest, RandomFollowsTheMersenneTwisterFromItsDefaultSeed) {
  // random seeds from the clock's calendar seconds, so 5489 gives the generator's default seed.
  clock->SetCalendarSeconds(5489);  // the generator's published default seed
  Boot();
  for (int i = 0; i < 10000; ++i) Var({{"name", "r"}, {"system", "random"}});
  // The 10000th output of mt19937 seeded 5489 is 4123659995 (C++ [rand.predef]).
  EXPECT_EQ(engine->Variables().GetInt("r"), static_cast<int32_t>((4123659995u >> 15) & 0xFFFFu));
}

TEST_F(VarFunctionsTest, RandomRangesOfNoWidthKeepThePlainDraw) {
  clock->SetCalendarSeconds(5489);
  Boot();
  // twin starts from the same seed, so each row must match the next plain draw.
  CRandomNumbers twin(5489);
  // max below min, or only one bound, is no range: the draw comes out as if neither were given.
  const std::vector<CScriptBlock::Params> ranges = {
      {{"min", "5"}, {"max", "4"}}, {{"min", "0"}, {"max", "-1"}}, {{"min", "10"}, {"max", "-10"}}, {{"min", "3"}},
      {{"max", "3"}}};
  for (const auto& range : ranges) {
    CScriptBlock::Params params = range;
    params["name"] = "r";
    params["system"] = "random";
    Var(params);
    EXPECT_EQ(engine->Variables().GetInt("r"), twin.Draw()) << params.begin()->first;
  }
  // A real range keeps every draw inside it, and a range of one value always gives that value.
  for (int i = 0; i < 200; ++i) {
    Var({{"name", "r"}, {"system", "random"}, {"min", "1"}, {"max", "6"}});
    const int32_t r = engine->Variables().GetInt("r");
    ASSERT_TRUE(r >= 1 && r <= 6) << r;
    Var({{"name", "s"}, {"system", "random"}, {"min", "-3"}, {"max", "-3"}});
    ASSERT_EQ(engine->Variables().GetInt("s"), -3);
  }
}

TEST_F(VarFunctionsTest, SubstrOutOfRangeLogsAndLeavesTheVariable) {
  Boot();
  engine->Variables().SetString("r", "before");
  // Each pair is negative or reaches past the six bytes of abcdef. The last two would overflow a
  // 32-bit sum (2147483647 + 2147483647) or sum to -1.
  const std::vector<std::pair<const char*, const char*>> bad = {
      {"-1", "2"}, {"2", "-1"}, {"5", "2"}, {"2147483647", "2147483647"}, {"-2147483648", "2147483647"}};
  for (const auto& [position, length] : bad)
    Var({{"name", "r"}, {"system", "substr"}, {"source", "abcdef"}, {"position", position}, {"length", length}});
  // A refused substr leaves r unchanged.
  EXPECT_EQ(Var("r"), "before");
  ASSERT_EQ(log.size(), bad.size());
  for (const std::string& line : log)
    EXPECT_EQ(line, "main.iet(7): positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。");
  // Position 6 with length 0 ends exactly at the end, so it is allowed and gives an empty string.
  Var({{"name", "r"}, {"system", "substr"}, {"source", "abcdef"}, {"position", "6"}, {"length", "0"}});
  EXPECT_EQ(Var("r"), "");
}

TEST_F(VarFunctionsTest, ConvertEncodingRefusesMissingUnknownAndEqualNames) {
  Boot();
  engine->Variables().SetString("r", "kept");
  // In order: to is missing; to is unknown; from equals to, which is reported as an unknown to;
  // from is unknown. Each one logs and leaves r as kept.
  Var({{"name", "r"}, {"system", "convert_encoding"}, {"source", "x"}, {"from", "utf8"}});
  Var({{"name", "r"}, {"system", "convert_encoding"}, {"source", "x"}, {"from", "utf8"}, {"to", "latin1"}});
  Var({{"name", "r"}, {"system", "convert_encoding"}, {"source", "x"}, {"from", "sjis"}, {"to", "sjis"}});
  Var({{"name", "r"}, {"system", "convert_encoding"}, {"source", "x"}, {"from", "ucs2"}, {"to", "sjis"}});
  EXPECT_EQ(Var("r"), "kept");
  EXPECT_THAT(log, ElementsAre(
      "main.iet(7): [var system=\"convert_encoding\"] 変換元文字コード(from)または変換先文字コード(to)の指定がありません。",
      "main.iet(7): [var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。",
      "main.iet(7): [var system=\"convert_encoding\"] 変換先文字コード(to)に未知の文字コードが指定されています。",
      "main.iet(7): [var system=\"convert_encoding\"] 変換元文字コード(from)に未知の文字コードが指定されています。"));
}

// An explode input, its delimiter (none means the default comma), and the parts expected back.
struct CExplodeCase {
  const char* source;
  std::optional<std::string> delimiter;
  std::vector<std::string> parts;
};

TEST_F(VarFunctionsTest, ExplodeEdges) {
  Boot();
  const std::vector<CExplodeCase> cases = {
      {"a,b\\", std::nullopt, {"a", "b"}},             // an escape at the end is dropped
      {"a\\", std::nullopt, {"a"}},
      {"a::b:", "::", {"a", "b", ""}},                 // "::" cut short at the end still matches
      {"a::b::", "::", {"a", "b", ""}},
      {"a,b", "", {"a,b"}},                            // an empty delimiter never matches
      {"a\\\nb,c", std::nullopt, {"a\nb", "c"}},       // escape + line feed: only the escape goes
      {"a\\\\b", std::nullopt, {"a\\b"}},
  };
  for (const CExplodeCase& c : cases) {
    CScriptBlock::Params params = {{"name", "r"}, {"system", "explode"}, {"source", c.source}};
    if (c.delimiter) params["delimiter"] = *c.delimiter;
    Var(params);
    std::vector<std::string> parts;
    // Parts are read through r.size and the numbered elements r.0, r.1 and so on.
    for (int32_t i = 0; i < engine->Variables().GetInt("r.size"); ++i) parts.push_back(Var("r." + std::to_string(i)));
    EXPECT_EQ(parts, c.parts) << c.source;
  }
  // With a line feed as the delimiter, a backslash before it does not stop the split: two parts.
  Var({{"name", "line"}, {"system", "explode"}, {"source", "a\\\nb"}, {"delimiter", "\n"}});
  EXPECT_EQ(Var("line.size"), "2");
}

TEST_F(VarFunctionsTest, ExplodeAndDateFormatStepOverShiftJisTrailBytes) {
  // Shift_JIS makes explode and the date format walk two-byte characters whole.
  CDynamicVariables::Instance().SetString("ini.Charset", "Shift_JIS");
  // "表" is 95 5C and "ギ" 83 4D: trail bytes that read as '\' and 'M'.
  const std::string hyou = "\x95\x5C";
  const std::string gi = "\x83\x4D";
  game.Write("save/stamp.txt", "x");
  // touch sets the time in Tokyo time, and echo ok confirms the command succeeded.
  ASSERT_EQ(ToolOutput("TZ=Asia/Tokyo touch -d '2012-03-05 07:08:09' '" + game.Path() + "/save/stamp.txt' && echo ok"), "ok\n");
  // file_update_time looks for its file in SaveDataPath.
  CDynamicVariables::Instance().SetString("SaveDataPath", game.Path() + "/save");
  Boot();
  Var({{"name", "r"}, {"system", "explode"}, {"source", hyou + "," + hyou + "a"}});
  EXPECT_EQ(Var("r.size"), "2");
  EXPECT_EQ(Var("r.0"), hyou);
  EXPECT_EQ(Var("r.1"), hyou + "a");
  Var({{"name", "t"}, {"system", "file_update_time"}, {"file", "stamp.txt"}, {"format", gi + "M/d"}});
  // Only the M and d after gi are fields; the M byte inside gi stays part of the character, giving
  // gi then 3/5.
  EXPECT_EQ(Var("t"), gi + "3/5");
}

TEST_F(VarFunctionsTest, ExplodeStepsOverUtf8Characters) {
  Boot();
  // "あ" is E3 81 82; a delimiter equal to its tail is no delimiter.
  Var({{"name", "r"}, {"system", "explode"}, {"source", "x\xE3\x81\x82y"}, {"delimiter", "\x81\x82"}});
  // No split, because those bytes sit inside a character, not at its start.
  EXPECT_EQ(Var("r.size"), "1");
  EXPECT_EQ(Var("r.0"), "x\xE3\x81\x82y");
}

TEST_F(VarFunctionsTest, FileUpdateTimeFormatsTheSaveFolderFile) {
  game.Write("save/stamp.txt", "x");
  game.Write("stamp.txt", "in the game folder only");
  ToolOutput("TZ=Asia/Tokyo touch -d '2012-03-05 07:08:09' '" + game.Path() + "/save/stamp.txt'");
  CDynamicVariables::Instance().SetString("SaveDataPath", game.Path() + "/save");
  Boot();
  // The reference is date -r on the same file, in Tokyo time since TZ is set for the process.
  const std::string expected = ToolOutput("date -r '" + game.Path() + "/save/stamp.txt' '+%Y/%m/%d %H:%M:%S' | tr -d '\\n'");
  Var({{"name", "t"}, {"system", "file_update_time"}, {"file", "stamp.txt"}});
  EXPECT_EQ(Var("t"), expected);
  Var({{"name", "t"}, {"system", "file_update_time"}, {"file", "stamp.txt"}, {"format", "yy/M/d h:m:s"}});
  // yy gives the two-digit year and single letters give unpadded fields, hence 12/3/5 7:8:9.
  EXPECT_EQ(Var("t"), "12/3/5 7:8:9");
  Var({{"name", "t"}, {"system", "file_update_time"}, {"file", "none.txt"}});
  EXPECT_EQ(Var("t"), "noexist");
  Var({{"name", "t"}, {"system", "file_update_time"}, {"file", "../stamp.txt"}});
  // ../stamp.txt names a real file in the game folder, but a path leaving the save folder reads
  // noexist.
  EXPECT_EQ(Var("t"), "noexist");
  // A time read back is no change to save.
  Var({{"name", "s.t"}, {"system", "file_update_time"}, {"file", "stamp.txt"}});
  // Storing into the system variable s.t from file_update_time must not mark system variables as
  // changed.
  EXPECT_FALSE(engine->Variables().TakeSystemDirty());
}

TEST_F(VarFunctionsTest, FileExistLooksInTheSaveFolderWithoutLeavingIt) {
  game.Write("save/slot.dat", "x");
  game.Write("data/only_game.txt", "x");
  CTempFolder outside;
  outside.Write("secret.txt", "x");
  CDynamicVariables::Instance().SetString("SaveDataPath", game.Path() + "/save");
  Boot();
  // The current folder is recorded here and compared at the end, since file_exist must leave it as
  // it was.
  const std::string before = os::CurrentFolder();
  struct CProbe {
    const char* file;
    bool save;
    int expected;
  };
  // A relative path that climbs out of the save and game folders into outside's folder, named by
  // its last path component.
  const std::string escape = "../../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/secret.txt";
  // save=1 looks in the save folder and save=0 in the game folder. A path that climbs out of its
  // base gives 0 even when the file exists.
  const std::vector<CProbe> probes = {
      {"slot.dat", true, 1},          {"slot.dat", false, 0},       {"data/only_game.txt", false, 1},
      {"data/only_game.txt", true, 0}, {"save/slot.dat", false, 1}, {"../save/slot.dat", true, 0},
      {"../data/only_game.txt", true, 0},
  };
  for (const CProbe& p : probes) {
    Var({{"name", "e"}, {"system", "file_exist"}, {"file", p.file}, {"save", p.save ? "1" : "0"}});
    EXPECT_EQ(engine->Variables().GetInt("e"), p.expected) << p.file << (p.save ? " in the save folder" : "");
  }
  // An absolute path and a relative climb to a real file outside both give 0 in either mode.
  for (const std::string& file : {outside.Path() + "/secret.txt", std::string("../") + escape})
    for (const char* save : {"0", "1"}) {
      Var({{"name", "e"}, {"system", "file_exist"}, {"file", file}, {"save", save}});
      EXPECT_EQ(engine->Variables().GetInt("e"), 0) << file;
    }
  EXPECT_EQ(os::CurrentFolder(), before);
}

TEST_F(VarFunctionsTest, CharacterReferenceEdges) {
  Boot();
  // U+FFFD in UTF-8, written for references that cannot stand as a character.
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x&#65", "xA"},                         // the number ends the text
      // Only a ';' after the number is the reference's own; any other byte is
      // text (by hand: 'A' is 65 = 0x41, 'B' is 66).
      {"&#65,&#66;", "A,B"},
      {"&#x41g&#66 z", "AgB z"},
      {"&#0;", fffd},                          // no NUL inside a script string
      {"&#xD800;z", fffd + "z"},               // a high surrogate alone
      {"&#xDC00;", fffd},                      // a low surrogate alone
      {"&#xD800;&#65;", fffd + "A"},           // a high surrogate before a non-surrogate
      {"&#;&#x;&#", "&#;&#x;&#"},              // no digits: no reference
      {"&#65601;", "A"},                       // the low 16 bits: 65601 = 0x10041
      {"&#99999999999999999999999;", "\xEF\xBF\xBF"},  // ...of however long a number (0xFFFF)
      {"&amp;&#x41;", "&amp;A"},
  };
  for (const auto& [source, expected] : cases) {
    Var({{"name", "r"}, {"system", "character_reference_to_utf8"}, {"source", source}});
    EXPECT_EQ(Var("r"), expected) << source;
  }
}

TEST_F(VarFunctionsTest, HmacKeyNeverReachesTheTrace) {
  // Level 3 traces tags into log, so the traced lines for the hmac tags can be checked.
  CDynamicVariables::Instance().SetInt("ini.DebugLevel", 3);
  const std::string key = "KEYSECRET0123456789abcdef";
  game.Write("main.iet", "[var name=k data=" + key + "]\n[var name=h system=hmac_sha1_base64 key=" + key +
                             " message=hello]\n[var name=h2 system=hmac_sha1_base64 key=$k message=hello]\n[stop]\n");
  ASSERT_TRUE(Start());
  Run(2);
  // A literal key and the same key through $k give the same digest.
  EXPECT_EQ(Var("h"), Var("h2"));
  EXPECT_FALSE(Var("h").empty());
  int hmacLines = 0;
  for (const std::string& line : log) {
    if (line.find("hmac_sha1_base64") == std::string::npos) continue;
    ++hmacLines;
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    // Both lines show the key as ***, whether it was written literally or came from a variable.
    EXPECT_NE(line.find("key=\"***\""), std::string::npos) << line;
  }
  // One traced line for each of the two hmac tags.
  EXPECT_EQ(hmacLines, 2);
}

TEST_F(VarFunctionsTest, VariablesAndArrays) {
  game.Write("main.iet",
             "[var name=v data=007][var name=same system=var_exist target=v]"
             "[var name=none system=var_exist target=w][var name=loc system=var_exist target=v local=1]"
             "[var name=list.3 data=x][var name=list system=array]"
             "[var name=a.size data=3][var name=a.0 data=p][var name=a.2 data=r]"
             "[var name=joined system=implode source=a delimiter=-][var name=empty system=implode source=list]"
             "[var name=gone data=1][var name=gone system=delete][var name=unknown system=nothing]\n[stop]\n");
  ASSERT_TRUE(Start());
  Run(2);
  // data=007 is stored as text and keeps its zeros.
  EXPECT_EQ(Var("v"), "007");
  EXPECT_EQ(Var("same"), "1");
  EXPECT_EQ(Var("none"), "0");
  // local=1 looks only in the local scope, where v is not.
  EXPECT_EQ(Var("loc"), "0");
  // array on list, with only list.3 set, leaves size 0 and keeps list.3.
  EXPECT_EQ(Var("list.size"), "0");
  EXPECT_EQ(Var("list.3"), "x");
  // implode joins a.0 through a.2, and the unset a.1 joins as empty, giving p--r; an array of size
  // 0 joins to empty.
  EXPECT_EQ(Var("joined"), "p--r");
  EXPECT_EQ(Var("empty"), "");
  // delete removes gone entirely, and an unknown system function creates no variable and logs
  // nothing.
  EXPECT_EQ(engine->Variables().Find("gone"), nullptr);
  EXPECT_EQ(engine->Variables().Find("unknown"), nullptr);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(VarFunctionsTest, SoundInfoWithNothingPlaying) {
  Boot();
  // Queried both without an id and with id 0; with nothing playing, each reads 0.
  Var({{"name", "s"}, {"system", "get_sound_info"}});
  Var({{"name", "c"}, {"system", "get_sound_info"}, {"id", "0"}});
  EXPECT_EQ(Var("s.playing"), "0");
  EXPECT_EQ(Var("s.size"), "0");
  EXPECT_EQ(Var("c.playing"), "0");
}

TEST_F(VarFunctionsTest, ScreenAndFonts) {
  // The screen size comes from ini.Width and ini.Height, set before boot.
  CDynamicVariables::Instance().SetInt("ini.Width", 320);
  CDynamicVariables::Instance().SetInt("ini.Height", 200);
  Boot();
  Var({{"name", "w"}, {"system", "screen_width"}});
  Var({{"name", "h"}, {"system", "screen_height"}});
  Var({{"name", "f"}, {"system", "fullscreen"}});
  EXPECT_EQ(Var("w"), "320");
  EXPECT_EQ(Var("h"), "200");
  EXPECT_EQ(Var("f"), "0");

  // The families fontconfig lists for Japanese, sorted and each once.
  std::string listed = ToolOutput("fc-list :lang=ja:scalable=true family | tr ',' '\\n' | LC_ALL=C sort -u");
  std::vector<std::string> expected;
  // Empty lines are skipped, and a final line without a line feed would be dropped.
  for (size_t start = 0, end; (end = listed.find('\n', start)) != std::string::npos; start = end + 1)
    if (end > start) expected.push_back(listed.substr(start, end - start));
  ASSERT_FALSE(expected.empty()) << "no Japanese font installed";
  Var({{"name", "fonts"}, {"system", "get_font"}});
  Var({{"name", "vfonts"}, {"system", "get_font"}, {"vertical", "1"}});
  Var({{"name", "mono"}, {"system", "get_font"}, {"monospace", "1"}});
  std::vector<std::string> fonts, vertical, mono;
  for (int32_t i = 0; i < engine->Variables().GetInt("fonts.size"); ++i) fonts.push_back(Var("fonts." + std::to_string(i)));
  for (int32_t i = 0; i < engine->Variables().GetInt("vfonts.size"); ++i) vertical.push_back(Var("vfonts." + std::to_string(i)));
  for (int32_t i = 0; i < engine->Variables().GetInt("mono.size"); ++i) mono.push_back(Var("mono." + std::to_string(i)));
  EXPECT_EQ(fonts, expected);
  ASSERT_EQ(vertical.size(), fonts.size());
  // The vertical list is the same families in the same order, each with an @ prefix.
  for (size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ(vertical[i], "@" + fonts[i]);
  // The monospace list is strictly shorter, and every entry is one of the families.
  EXPECT_LT(mono.size(), fonts.size());
  for (const std::string& m : mono) EXPECT_NE(std::find(fonts.begin(), fonts.end(), m), fonts.end()) << m;
  // IPA Gothic is fixed-pitch, IPA P Gothic proportional (both installed by the deps script).
  EXPECT_NE(std::find(mono.begin(), mono.end(), "IPAGothic"), mono.end());
  EXPECT_EQ(std::find(mono.begin(), mono.end(), "IPAPGothic"), mono.end());
}

}  // namespace
}  // namespace corvane::testing

// The log text kept for the process channel in debug mode 2 while no tool
// takes it: capped, oldest lines first, with one line saying how much went.
#include <gtest/gtest.h>

#include <string>

#include "base/charset.h"
#include "engine/logger.h"

namespace corvane::testing {
namespace {

TEST(LoggerChannelTextTest, TextNobodyTakesIsCappedOldestLinesFirst) {
  CLogger logger;
  logger.SetConsole(false);
  logger.SetCharset(kCharsetUtf8);
  logger.SetMode(2);
  logger.SetLevel(1);
  // 5000 lines of exactly 1000 bytes: a six-digit number, 993 x and "\n".
  const std::string filler(993, 'x');
  for (int i = 0; i < 5000; ++i) logger.Write(1, 0, "%06d%s", i, filler.c_str());
  const std::string text = logger.TakeChannelText();
  // By hand: line 4195 takes the text past 4 MiB (4195000 > 4194304); it is
  // cut to whole lines at most 3 MiB long (4195000 - 3145728 = 1049272
  // bytes at least, rounded up to the line end: 1050000 bytes, lines 0 to
  // 1049). The remaining 805 lines bring it to 3950000 bytes.
  const std::string notice = "ログが溜まりすぎたため 1050000 バイトを破棄しました\n";
  ASSERT_EQ(text.size(), notice.size() + 3950000);
  EXPECT_EQ(text.substr(0, notice.size()), notice);
  EXPECT_EQ(text.substr(notice.size(), 6), "001050");
  EXPECT_EQ(text.substr(text.size() - 1000, 6), "004999");
  // Taken once: the next frame starts empty, without the notice.
  logger.Write(1, 0, "next");
  EXPECT_EQ(logger.TakeChannelText(), "next\n");
}

}  // namespace
}  // namespace corvane::testing

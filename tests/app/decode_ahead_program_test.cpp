// The real program decoding ahead: the frames and the log of a headless run
// are the same whether pictures were decoded ahead, not at all, or only as
// far as a tiny budget allows; a missing or damaged picture is reported when
// its tag runs, once each time.
#include <gtest/gtest.h>
#include <set>

#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/test_program.h"

namespace corvane::testing {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class DecodeAheadProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      WriteTestPicture(folder, "game/bg" + std::to_string(i) + ".png", 64, 48, kPixelFormatRgb, i);
      WriteTestPicture(folder, "game/sp" + std::to_string(i) + ".png", 16, 16, kPixelFormatArgb, 10 + i);
    }
    WriteTestPicture(folder, "game/rule.png", 64, 48, kPixelFormat8, 20);
    folder.Write("game/damaged.png", "\x89PNG\r\n\x1a\nbroken");
    folder.Write("game/main.iet",
                 "*top\n"
                 "[lyc id=bg file=bg0.png]\n[lyc id=sp file=sp0.png left=5 top=5]\n[flip]\n"
                 "[wait time=50 input=0]\n"
                 "[lyc id=bg file=bg1.png]\n[lyc id=sp file=sp1.png left=20 top=10]\n"
                 "[lyc id=gone file=missing.png]\n"
                 "[trans type=2 rule=rule.png vague=16 time=100 input=0]\n"
                 "[lyc id=bg file=bg2.png]\n[lyc id=sp file=damaged.png]\n[lyc id=sp2 file=sp2.png left=40]\n"
                 "[trans type=1 time=100 input=0]\n"
                 "[wait time=100 input=0]\n"
                 "[var name=t.n data=\"$t.n+1\"]\n"
                 "[if estimate=\"$t.n<2\"]\n[jump label=top]\n[/if]\n");
  }

  // The log and the shots of a headless run with these settings.
  std::pair<std::string, std::vector<std::string>> Play(const std::string& settings) {
    folder.Write("game/system.ini",
                 "[WINDOWS]\nWIDTH=64\nHEIGHT=48\nCHARSET=UTF-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n" + settings);
    std::filesystem::remove_all(folder / "out");
    std::filesystem::create_directories(folder / "out");
    std::string shots;
    std::vector<int> frames = {1, 2, 4, 6, 9, 12, 16, 20, 25, 31, 40, 50};
    for (int frame : frames)
      shots += (shots.empty() ? "" : ",") + std::to_string(frame) + ":" + folder / "out" + "/" +
               std::to_string(frame) + ".png";
    std::vector<std::string> args = {CORVANE_BINARY, "-headless", "-game", folder / "game", "-savedir",
                                     folder / "save", "-log", folder / "out/log.txt", "-shot", shots};
    EXPECT_EQ(RunProgram(args), 0);
    std::vector<std::string> pictures;
    for (int frame : frames) pictures.push_back(folder.Read("out/" + std::to_string(frame) + ".png"));
    return {folder.Read("out/log.txt"), pictures};
  }

  CTempFolder folder;
};

TEST_F(DecodeAheadProgramTest, SameFramesAndLogWithAndWithoutDecodingAhead) {
  const auto [offLog, offShots] = Play("DECODE_AHEAD=0\n");
  ASSERT_FALSE(offLog.empty());
  for (const std::string& shot : offShots) ASSERT_FALSE(shot.empty());
  // The frames show the scenes and the transitions between them.
  EXPECT_GE(std::set<std::string>(offShots.begin(), offShots.end()).size(), 6u);
  // Each pass reports the missing and the damaged picture once.
  EXPECT_EQ(Count(offLog, "missing.png\"] "), 2u) << offLog;
  EXPECT_EQ(Count(offLog, "damaged.png\"] "), 2u);

  for (const char* settings : {"", "DECODE_AHEAD=1\nDECODE_AHEAD_SIZE=5000\n"}) {
    SCOPED_TRACE(settings);
    const auto [log, shots] = Play(settings);
    EXPECT_EQ(log, offLog);
    ASSERT_EQ(shots.size(), offShots.size());
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(shots[i] == offShots[i]) << "shot " << i;
  }
}

}  // namespace
}  // namespace corvane::testing

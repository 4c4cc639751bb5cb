// The demo game packed by corvane-pfs into root.pfs plays like the loose
// folder: same variables at the end, the game folder holding nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/pack_test_support.h"

#if defined(CORVANE_PFS_TOOL) && defined(CORVANE_BINARY) && defined(CORVANE_SOURCE_DIR)

namespace corvane {
namespace {

using testing::RunCapture;
using testing::ShellQuote;

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The dump without the lines that name the folders of the run.
std::vector<std::string> Comparable(const std::string& dump) {
  std::vector<std::string> lines = SortedLines(dump);
  std::erase_if(lines, [](const std::string& line) {
    return line.rfind("s.datapath=", 0) == 0 || line.rfind("s.savepath=", 0) == 0;
  });
  return lines;
}

// Plays a game folder headless; its variable dump, or "" when it failed.
std::string Play(const std::string& gameFolder, const testing::CTempFolder& work, const std::string& tag) {
  std::string out;
  int status = RunCapture(ShellQuote(CORVANE_BINARY) + " -headless -game " + ShellQuote(gameFolder) +
                              " -frames 600 -savedir " + ShellQuote(work / (tag + "-save")) + " -dumpvars " +
                              ShellQuote(work / (tag + ".vars")) + " 2>&1",
                          out);
  EXPECT_EQ(status, 0) << out;
  return testing::ReadNativeFile(work / (tag + ".vars"));
}

// Disabled until the runner opens game files through CCorvanePackFileFactory.
TEST(PackDemoTest, DemoRunsFromAnArchiveBuiltByTheTool) {
  testing::CTempFolder work;
  const std::string demo = std::string(CORVANE_SOURCE_DIR) + "/examples/demo";
  const std::string packed = work / "packed";
  std::filesystem::create_directories(packed);
  std::string out;
  ASSERT_EQ(RunCapture(ShellQuote(CORVANE_PFS_TOOL) + " create -q -v 3 " + ShellQuote(packed + "/root.pfs") + " " +
                           ShellQuote(demo) + " 2>&1",
                       out),
            0)
      << out;

  std::string loose = Play(demo, work, "loose");
  std::string archived = Play(packed, work, "packed");
  ASSERT_NE(loose.find("t.sum=55"), std::string::npos) << loose;
  EXPECT_EQ(Comparable(archived), Comparable(loose));
}

}  // namespace
}  // namespace corvane

#endif

// The game tests/games/net_exchange played by the real program, headless,
// against the Python peer: a GET, a URL-encoded and a multipart POST, a
// download, and the server save. A second game keeps a request to a
// silent peer running and shows that frames go on (the run ends at its
// frame limit, with its closing save) and that the password never reaches
// the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/net_test_support.h"
#include "net/peer_process.h"
#include "support/file_text.h"
#include "support/temp_folder.h"
#include "support/test_program.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

class NetProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = peer.Start({"python3", PeerScript("http_peer.py")});
    ASSERT_NE(port, 0);
    game = fs::path(work.Path()) / "game";
    fs::create_directories(game);
    fs::create_directories(fs::path(work.Path()) / "save");
  }
  int Play(const std::string& frames) {
    return RunProgram({CORVANE_BINARY, "-headless", "-game", game.string(), "-frames", frames, "-log",
                       (fs::path(work.Path()) / "run.log").string(), "-dumpvars",
                       (fs::path(work.Path()) / "vars.txt").string(), "-savedir",
                       (fs::path(work.Path()) / "save").string()});
  }
  std::string Admin(const std::string& query) {
    CHttpSocket request(MakeSystemNetServices());
    request.Get(CUrl(LocalUrl(port, "/save-admin/?" + query)));
    return PumpToEnd(request) == CHttpSocket::EProgress::kDone ? request.Body() : std::string();
  }
  bool Dumped(const std::string& line) {
    for (const std::string& l : Lines(ReadFile(fs::path(work.Path()) / "vars.txt")))
      if (l == line) return true;
    return false;
  }

  CPeerProcess peer;
  int port = 0;
  CTempFolder work;
  fs::path game;
};

TEST_F(NetProgramTest, TheGamePlaysItsRequestsAndTheServerSave) {
  fs::copy(fs::path(CORVANE_GAMES_DIR) / "net_exchange", game, fs::copy_options::recursive);
  std::ofstream(game / "peers.iet") << "[var name=t.hello data=\"" << LocalUrl(port, "/hello") << "\"]\n"
                                    << "[var name=t.form data=\"" << LocalUrl(port, "/form") << "\"]\n"
                                    << "[var name=t.multipart data=\"" << LocalUrl(port, "/multipart") << "\"]\n"
                                    << "[var name=t.big data=\"" << LocalUrl(port, "/big/70000") << "\"]\n"
                                    << "[var name=t.save data=\"" << LocalUrl(port, "/save/normal") << "\"]\n";
  const std::string save = std::string("BOWS\xE8\x03\x00\x00served", 14);
  std::string hex;
  for (unsigned char c : save) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  Admin("reset=1&time=7&hex=" + hex);
  // The game ends by itself long before this many frames.
  EXPECT_EQ(Play("10000000"), 0) << ReadFile(fs::path(work.Path()) / "run.log");
  EXPECT_TRUE(Dumped("t.done=1"));
  EXPECT_TRUE(Dumped("t.getcode=200"));
  EXPECT_TRUE(Dumped("t.getdata=hello world"));
  EXPECT_TRUE(Dumped("t.formcode=200"));
  EXPECT_TRUE(Dumped("t.formdata=type=application/x-www-form-urlencoded\\na=1\\nb=2\\n"));
  EXPECT_TRUE(Dumped("t.partscode=200"));
  EXPECT_TRUE(Dumped("t.partsdata=type=multipart/form-data multipart=True\\n"
                     "name=note filename=None content_type=None hex=6869\\n"
                     "name=up filename=upload.bin content_type=None hex=75706c6f6164206d65\\n"));
  EXPECT_TRUE(Dumped("t.downcode=200"));
  EXPECT_TRUE(Dumped("t.downdata="));
  EXPECT_FALSE(Dumped("t.skipped=1"));
  EXPECT_EQ(fs::file_size(game / "got.bin"), 70000u);
  // The service's newer copy was downloaded into the save folder.
  EXPECT_EQ(ReadFile(fs::path(work.Path()) / "save" / "slot.dat"), save);
  EXPECT_EQ(ReadFile(fs::path(work.Path()) / "run.log"), "");
}

TEST_F(NetProgramTest, FramesGoOnWhileAPeerIsSilentAndThePasswordIsNeverLogged) {
  std::ofstream(game / "system.ini") << "[WINDOWS]\nCHARSET=UTF-8\nDEBUG_MODE=1\nDEBUG_LEVEL=3\n";
  std::ofstream(game / "main.iet") << "[unison file=s.dat server=\"" << LocalUrl(port, "/save/silent")
                                   << "\" appname=a id=i pass=hunter2]\n[var name=t.after data=1]\n";
  // A headless run steps its frames without waiting for the network: the
  // limit ends it while the exchange still waits for its answer.
  EXPECT_EQ(Play("300"), 0);
  EXPECT_FALSE(Dumped("t.after=1"));
  const std::string log = ReadFile(fs::path(work.Path()) / "run.log");
  EXPECT_NE(log.find("unison"), std::string::npos) << log;
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
}

}  // namespace
}  // namespace corvane::testing

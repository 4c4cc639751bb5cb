// The tags httpget, httppost, openbrowser and s.http.cancel through the
// interpreter, against the Python peer on 127.0.0.1. POST bodies are read
// back by the peer with urllib.parse and Python's email package.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/engine_fixture.h"
#include "net/net_test_support.h"
#include "net/peer_process.h"
#include "support/scoped_environment.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

class NetTagsTest : public EngineTest {
 protected:
  static void SetUpTestSuite() {
    peer = new CPeerProcess();
    port = peer->Start({"python3", PeerScript("http_peer.py")});
  }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(port, 0);
    CDynamicVariables::Instance().SetInt("ini.DebugLevel", 2);
    saved = DefaultNetServices();
    DefaultNetServices() = MakeSystemNetServices();
  }
  void TearDown() override {
    DefaultNetServices() = saved;
    EngineTest::TearDown();
  }
  // Plays a script until it ends; frames are real time apart because the
  // peer is.
  void PlayOnline(const std::string& script) {
    game.Write("main.iet", script);
    ASSERT_TRUE(Start());
    for (int i = 0; i < 20000 && engine->State() != kStateEnd; ++i) {
      Frame();
      usleep(1000);
    }
    ASSERT_EQ(engine->State(), kStateEnd);
  }
  std::string Url(const std::string& path) { return LocalUrl(port, path); }
  bool Logged(const std::string& text) {
    for (const std::string& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  CNetServices saved;
  static CPeerProcess* peer;
  static int port;
};
CPeerProcess* NetTagsTest::peer = nullptr;
int NetTagsTest::port = 0;

TEST_F(NetTagsTest, GetStoresCodeAndBodyAndFiresItsHandler) {
  PlayOnline("[httpget url=\"" + Url("/hello") +
             "\" varname_code=t.code varname_data=t.data label=done]\n"
             "[var name=t.skipped data=1]\n"
             "*done\n"
             "[var name=t.after data=1]\n");
  EXPECT_EQ(Var("t.code"), "200");
  EXPECT_EQ(Var("t.data"), "hello world");
  EXPECT_EQ(Var("t.after"), "1");
  // The handler jumped over the block after the tag.
  EXPECT_EQ(Var("t.skipped"), "");
}

TEST_F(NetTagsTest, FailuresGiveNegativeCodesWithTheirMessage) {
  PlayOnline("[httpget url=\"http://127.0.0.1\" varname_code=t.c1 varname_data=t.d1]\n"
             "[httpget url=\"" + Url("/cut") + "\" varname_code=t.c2 varname_data=t.d2]\n"
             "[httpget url=\"ftp://127.0.0.1/x\" varname_code=t.c3 varname_data=t.d3]\n");
  // "An httpget of an unresolvable host sets the code variable to -1 and the
  // data variable to the message followed by (111,n)"
  EXPECT_EQ(Var("t.c1"), "-1");
  EXPECT_EQ(Var("t.d1"), "ドメインが見つからないか、不正なURLです(111,0)");
  // A body cut before its length is a receive failure, not a short body.
  EXPECT_EQ(Var("t.c2"), "-3");
  EXPECT_EQ(Var("t.d2"), "サーバからの受信に失敗しました(160,0)");
  EXPECT_EQ(Var("t.c3"), "-1");
  EXPECT_EQ(Var("t.d3"), "ドメインが見つからないか、不正なURLです(101,0)");
}

TEST_F(NetTagsTest, PostSendsUrlEncodedFields) {
  // "A POST with key0=a, value0=1, key1=b, value1=2 sends the body a=1&b=2
  // with Content-Type application/x-www-form-urlencoded."
  PlayOnline("[httppost url=\"" + Url("/form") +
             "\" key0=a value0=1 key1=b value1=2 varname_code=t.code varname_data=t.data]\n");
  EXPECT_EQ(Var("t.code"), "200");
  EXPECT_EQ(Var("t.data"), "type=application/x-www-form-urlencoded\na=1\nb=2\n");
}

TEST_F(NetTagsTest, PostWithAFileSendsMultipartPartsInFieldOrder) {
  game.Write("up.bin", std::string("\x00\x01--CorvaneBoundary\r\n", 21));
  PlayOnline("[httppost url=\"" + Url("/multipart") +
             "\" key0=note value0=hi key1=up file1=up.bin key2=gone file2=missing.bin key3=lonely"
             " key4='a\"b' value4=q varname_code=t.code varname_data=t.data]\n");
  EXPECT_EQ(Var("t.code"), "200");
  // "A POST with one text field and one file field sends a multipart body
  // with two parts in field order." The quote in a field name is escaped.
  EXPECT_EQ(Var("t.data"),
            "type=multipart/form-data multipart=True\n"
            "name=note filename=None content_type=None hex=6869\n"
            "name=up filename=up.bin content_type=None hex=0001" "2d2d436f7276616e65426f756e646172790d0a\n"
            "name='a%22b' filename=None content_type=None hex=71\n");
  EXPECT_TRUE(Logged("httppostタグ key2パラメータで指定されたファイルが見つかりません。"));
  EXPECT_TRUE(Logged("httppostタグ key3パラメータに対応する value3パラメータまたは file3パラメータがありません。"));
}

TEST_F(NetTagsTest, DownloadsStayInsideTheGameFolder) {
  PlayOnline("[httpget url=\"" + Url("/big/5000") + "\" filename=got.bin varname_code=t.c1 varname_data=t.d1]\n"
             "[httpget url=\"" + Url("/hello") + "\" filename=../escape.bin varname_code=t.c2 varname_data=t.d2]\n"
             "[httpget url=\"" + Url("/hello") + "\" filename=/tmp/escape.bin varname_code=t.c3 varname_data=t.d3]\n");
  // "filename given: the data variable is set to the empty string and the
  // file holds the body."
  EXPECT_EQ(Var("t.c1"), "200");
  EXPECT_EQ(Var("t.d1"), "");
  std::ifstream in(game.Path() + "/got.bin", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 5000u);
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 256);
  EXPECT_EQ(Var("t.c2"), "-1");
  EXPECT_EQ(Var("t.c3"), "-1");
  EXPECT_FALSE(fs::exists(fs::path(game.Path()).parent_path() / "escape.bin"));
}

TEST_F(NetTagsTest, ASecondRequestLeavesTheFirstRunning) {
  // The HTTP state holds the script, so the second tag is handed to the
  // dispatcher directly, as a handler firing in that state would.
  game.Write("main.iet", "[httpget url=\"" + Url("/slow") + "\" varname_code=t.c1 varname_data=t.d1]\n");
  ASSERT_TRUE(Start());
  Frame();
  ASSERT_EQ(engine->State(), kStateHttp);
  CScriptBlock second("httpget", {{"url", Url("/hello")}, {"varname_code", "t.c2"}, {"varname_data", "t.d2"}}, 9);
  engine->ExecuteBlock(second, false);
  EXPECT_TRUE(Logged("通信中のため、新しいリクエストは開始されません。"));
  for (int i = 0; i < 20000 && engine->State() != kStateEnd; ++i) {
    Frame();
    usleep(1000);
  }
  EXPECT_EQ(Var("t.c1"), "200");
  EXPECT_EQ(Var("t.d1"), "slowly..ok");
  EXPECT_EQ(Var("t.c2"), "");
}

TEST_F(NetTagsTest, CancelAbandonsTheRequestInTheNextFrame) {
  game.Write("main.iet", "[httpget url=\"" + Url("/silent") + "\" varname_code=t.c varname_data=t.d label=fired]\n"
                         "[var name=t.after data=1]\n[stop]\n*fired\n[var name=t.fired data=1]\n");
  ASSERT_TRUE(Start());
  for (int i = 0; i < 20; ++i) {
    Frame();
    usleep(1000);
  }
  ASSERT_EQ(engine->State(), kStateHttp);
  engine->Variables().SetInt("s.http.cancel", 1);
  // "Setting s.http.cancel to 1 while a request runs returns to the
  // previous state in the next frame"
  Frame();
  EXPECT_NE(engine->State(), kStateHttp);
  Frame();
  EXPECT_EQ(Var("t.after"), "1");
  EXPECT_EQ(Var("t.c"), "");
  EXPECT_EQ(Var("t.fired"), "");
}

TEST_F(NetTagsTest, UnisonReportsFailuresInTheLogAndSResult) {
  // "The service answers NG,locked: s.result becomes locked and the log
  // shows it." A file outside the save folder is refused before any request.
  PlayOnline("[unison file=slot.dat server=\"" + Url("/save/locked") +
             "\" appname=a id=i pass=p]\n[var name=t.first data=$s.result]\n"
             "[unison file=../outside.dat server=\"" + Url("/save/normal") + "\" appname=a id=i pass=p]\n");
  EXPECT_EQ(Var("t.first"), "locked");
  EXPECT_TRUE(Logged("[unison] locked"));
  EXPECT_EQ(Var("s.result"), "指定されたファイルが開けません");
  EXPECT_TRUE(Logged("[unison] 指定されたファイルが開けません"));
}

TEST_F(NetTagsTest, OpenBrowserSpawnsXdgOpenWithTheUrlAsOneArgument) {
  CTempFolder bin;
  const std::string record = bin.Path() + "/args.txt";
  // Written aside and renamed, so the test never reads it half-written.
  bin.Write("xdg-open",
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " + record + ".part && mv " + record + ".part " + record + "\n");
  chmod((bin.Path() + "/xdg-open").c_str(), 0755);
  {
    CScopedEnvironment path("PATH", (bin.Path() + ":/usr/bin:/bin").c_str());
    PlayOnline("[openbrowser url=\"http://example.com/a b;$(touch x)\"]\n"
               "[openbrowser url=\"file:///etc/passwd\"]\n");
    for (int i = 0; i < 5000 && !fs::exists(record); ++i) usleep(1000);
  }
  std::ifstream in(record);
  std::string count, url;
  std::getline(in, count);
  std::getline(in, url);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(url, "http://example.com/a b;$(touch x)");
  EXPECT_TRUE(Logged("http または https の URL ではありません。"));
}

TEST_F(NetTagsTest, AMissingXdgOpenIsLoggedNotFatal) {
  CTempFolder empty;
  CScopedEnvironment path("PATH", empty.Path().c_str());
  PlayOnline("[openbrowser url=\"https://example.com/\"]\n[var name=t.after data=1]\n");
  EXPECT_EQ(Var("t.after"), "1");
  EXPECT_TRUE(Logged("xdg-open が見つからないため、ブラウザを開けません。"));
}

}  // namespace
}  // namespace corvane::testing

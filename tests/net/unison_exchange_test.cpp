// The server-save exchange against the Python service of
// peers/http_peer.py, which implements the protocol: the information
// request, the download and the multipart upload (read back by Python's
// email package). Its state is set and read through /save-admin/.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "net/http_peer_suite.h"
#include "net/net_test_support.h"
#include "net/peer_process.h"
#include "support/file_text.h"
#include "support/temp_folder.h"
#include "tags/net/net_messages.h"
#include "tags/net/unison_exchange.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;

// A slot file header: "BOW", kind 'S', version 1000, then a few bytes.
const std::string kSave = std::string("BOWS\xE8\x03\x00\x00payload", 15);

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class UnisonExchangeTest : public CHttpPeerSuite {
 protected:
  // Sets the service's copy and returns its state lines.
  std::string Admin(const std::string& query) {
    CHttpSocket request(MakeSystemNetServices());
    request.Get(CUrl(LocalUrl(port, "/save-admin/?" + query)));
    if (PumpToEnd(request) != CHttpSocket::EProgress::kDone) return "admin request failed";
    return request.Body();
  }

  CUnisonExchange::CSettings Settings(const std::string& mode) {
    CUnisonExchange::CSettings s;
    s.server = LocalUrl(port, "/save/" + mode);
    s.appName = "my app";
    s.id = "me&you";
    s.pass = "p@ss";
    s.file = "slot1.dat";
    s.baseName = "slot1.dat";
    s.localPath = folder.Path() + "/slot1.dat";
    return s;
  }

  // Runs an exchange to its end.
  std::unique_ptr<CUnisonExchange> Run(const std::string& mode, CNetServices services = MakeSystemNetServices()) {
    auto exchange = std::make_unique<CUnisonExchange>(services, Settings(mode));
    if (exchange->Start()) return exchange;
    for (int i = 0; i < 20000 && !exchange->Pump(); ++i) usleep(1000);
    return exchange;
  }

  void WriteLocal(const std::string& bytes, int64_t seconds) {
    folder.Write("slot1.dat", bytes);
    utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
    utime((folder.Path() + "/slot1.dat").c_str(), &times);
  }

  CTempFolder folder;
};

TEST_F(UnisonExchangeTest, ANewerLocalFileIsUploaded) {
  Admin("reset=1&time=100&hex=");
  WriteLocal(kSave, 1700000000);
  auto exchange = Run("normal");
  EXPECT_FALSE(exchange->Failed());
  EXPECT_EQ(exchange->Transferred(), 'U');
  const std::string state = Admin("");
  // "the service sees filetime equal to the local time in seconds"
  EXPECT_NE(state.find("time=1700000000\n"), std::string::npos) << state;
  EXPECT_NE(state.find("hex=" + Hex(kSave) + "\n"), std::string::npos) << state;
  EXPECT_NE(state.find("parts=mode,appname,id,pass,filename,filetime,file\n"), std::string::npos) << state;
  EXPECT_NE(state.find("fields=mode:up appname:my app id:me&you pass:p@ss filename:slot1.dat filetime:1700000000\n"),
            std::string::npos)
      << state;
  EXPECT_NE(state.find("file=slot1.dat application/octet-stream\n"), std::string::npos) << state;
  // The information request carried the names URL-encoded.
  EXPECT_NE(state.find("query=mode=info&appname=my app&id=me&you&pass=p@ss&filename=slot1.dat\n"), std::string::npos)
      << state;
}

TEST_F(UnisonExchangeTest, AnOlderOrMissingLocalFileIsDownloaded) {
  // "No local file and a service time greater than 0: the copy is downloaded."
  Admin("reset=1&time=5&hex=" + Hex(kSave));
  auto exchange = Run("normal");
  EXPECT_FALSE(exchange->Failed());
  EXPECT_EQ(exchange->Transferred(), 'D');
  EXPECT_EQ(ReadFile(folder.Path() + "/slot1.dat"), kSave);
  // Nothing but the file is left in the folder (no temporary file).
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder.Path())) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(UnisonExchangeTest, EqualTimesTransferNothing) {
  Admin("reset=1&time=1600000000&hex=" + Hex(kSave));
  WriteLocal("local", 1600000000);
  auto exchange = Run("normal");
  EXPECT_FALSE(exchange->Failed());
  EXPECT_EQ(exchange->Transferred(), 0);
  EXPECT_EQ(ReadFile(folder.Path() + "/slot1.dat"), "local");
  EXPECT_NE(Admin("").find("requests=1\n"), std::string::npos);
}

TEST_F(UnisonExchangeTest, ServiceAnswersThatFail) {
  Admin("reset=1&time=1900000000&hex=" + Hex(kSave));
  WriteLocal("local", 1600000000);
  {
    // "The service answers NG,locked: s.result becomes locked"
    auto exchange = Run("locked");
    EXPECT_TRUE(exchange->Failed());
    EXPECT_EQ(exchange->EngineMessage(), nullptr);
    EXPECT_EQ(exchange->ServerText(), "locked");
  }
  {
    // "The service answers the information request with an empty body: the
    // tag fails with 情報取得中にサーバが不正な応答を返しました"
    auto exchange = Run("empty");
    EXPECT_TRUE(exchange->Failed());
    EXPECT_STREQ(exchange->EngineMessage(), kUnisonBadInfo);
  }
  {
    // A download that is not a save file keeps the local file.
    auto exchange = Run("bogus");
    EXPECT_TRUE(exchange->Failed());
    EXPECT_STREQ(exchange->EngineMessage(), kUnisonTransferFailed);
    EXPECT_EQ(ReadFile(folder.Path() + "/slot1.dat"), "local");
  }
}

TEST_F(UnisonExchangeTest, ASilentServiceFailsAtTheTimeLimit) {
  auto clock = std::make_shared<CManualClock>();
  CNetServices services = MakeSystemNetServices();
  services.clock = clock;
  CUnisonExchange exchange(services, Settings("silent"));
  ASSERT_FALSE(exchange.Start());
  // Connected and sent in real time; the answer never comes.
  for (int i = 0; i < 200; ++i) {
    ASSERT_FALSE(exchange.Pump());
    usleep(1000);
  }
  clock->Advance(CUnisonExchange::kTotalTimeoutMs - 1);
  EXPECT_FALSE(exchange.Pump());
  clock->Advance(1);
  EXPECT_TRUE(exchange.Pump());
  EXPECT_TRUE(exchange.Failed());
  EXPECT_STREQ(exchange.EngineMessage(), kUnisonTransferFailed);
}

TEST_F(UnisonExchangeTest, AServiceThatCannotBeReachedFailsToConnect) {
  CNetServices services = MakeSystemNetServices();
  services.resolver = std::make_shared<CMappedResolver>(std::map<std::string, std::string>{}, services.resolver);
  CUnisonExchange::CSettings settings = Settings("normal");
  settings.server = "http://save.example/save";
  CUnisonExchange exchange(services, settings);
  if (!exchange.Start())
    for (int i = 0; i < 1000 && !exchange.Pump(); ++i) usleep(1000);
  EXPECT_TRUE(exchange.Failed());
  EXPECT_STREQ(exchange.EngineMessage(), kUnisonConnectFailed);
}

}  // namespace
}  // namespace corvane::testing

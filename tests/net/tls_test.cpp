// HTTPS against openssl s_server on 127.0.0.1 with certificates the test
// makes (peers/make_test_ca.sh): the client trusts the system's roots plus
// the test CA, and a certificate that does not verify fails the request
// before anything is sent, with OpenSSL's own verify code.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>

#include <cstdlib>

#include "net/net_test_support.h"
#include "net/peer_process.h"
#include "support/temp_folder.h"

namespace corvane::testing {
namespace {

class TlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new CTempFolder();
    const std::string command = "bash " + PeerScript("make_test_ca.sh") + " " + folder->Path();
    made = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made) << "openssl could not make the test certificates"; }

  // Serves https on a free port with the named certificate; 0 on failure.
  int Serve(CPeerProcess& server, const std::string& name) {
    const int port = UnusedLoopbackPort();
    std::string line;
    if (server.StartAndReadLine({"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                 folder->Path() + "/" + name + ".pem", "-key", folder->Path() + "/" + name + ".key",
                                 "-www"},
                                line))
      return 0;
    return port;
  }

  // The system services trusting the test CA; every name is 127.0.0.1.
  CNetServices Services(bool trustTestCa = true) {
    CNetServices services = MakeSystemNetServices(trustTestCa ? folder->Path() + "/ca.pem" : "");
    services.resolver = std::make_shared<CMappedResolver>(
        std::map<std::string, std::string>{{"localhost", "127.0.0.1"}}, services.resolver);
    return services;
  }

  static CTempFolder* folder;
  static bool made;
};
CTempFolder* TlsTest::folder = nullptr;
bool TlsTest::made = false;

TEST_F(TlsTest, AGoodCertificateServesTheRequest) {
  CPeerProcess server;
  const int port = Serve(server, "good");
  ASSERT_NE(port, 0);
  CHttpSocket request(Services());
  request.Get(CUrl("https://localhost:" + std::to_string(port) + "/"));
  ASSERT_EQ(PumpToEnd(request), CHttpSocket::EProgress::kDone) << request.FailureText();
  EXPECT_EQ(request.Status(), 200);
  // s_server -www answers with a page describing the session.
  EXPECT_NE(request.Body().find("Protocol"), std::string::npos) << request.Body();
}

TEST_F(TlsTest, CertificatesThatDoNotVerifyFailBeforeSending) {
  const struct {
    const char* name;
    bool trustTestCa;
    long verifyCode;
  } cases[] = {
      {"wrong", true, X509_V_ERR_HOSTNAME_MISMATCH},
      {"expired", true, X509_V_ERR_CERT_HAS_EXPIRED},
      {"self", true, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
      // The good certificate, but the test CA is not trusted: only the
      // system's roots count, and they do not know it.
      {"good", false, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPeerProcess server;
    const int port = Serve(server, c.name);
    ASSERT_NE(port, 0);
    CHttpSocket request(Services(c.trustTestCa));
    request.Get(CUrl("https://localhost:" + std::to_string(port) + "/"));
    EXPECT_EQ(PumpToEnd(request), CHttpSocket::EProgress::kFailed);
    EXPECT_EQ(request.ErrorPosition(), kHttpTlsHandshake);
    EXPECT_EQ(request.SystemError(), c.verifyCode);
    EXPECT_EQ(request.FailedPhase(), CHttpSocket::EPhase::kSending);
    EXPECT_NE(request.FailureText().find("certificate"), std::string::npos) << request.FailureText();
  }
}

}  // namespace
}  // namespace corvane::testing

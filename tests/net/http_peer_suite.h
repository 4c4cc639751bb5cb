#pragma once
#include <gtest/gtest.h>

#include "net/peer_process.h"

namespace corvane::testing {

// A test suite with tests/net/peers/http_peer.py running on its own port
// for as long as the suite runs.
class CHttpPeerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    peer = new CPeerProcess();
    port = peer->Start({"python3", PeerScript("http_peer.py")});
  }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  void SetUp() override { ASSERT_NE(port, 0) << "the Python peer did not start"; }

  static inline CPeerProcess* peer = nullptr;
  static inline int port = 0;
};

}  // namespace corvane::testing

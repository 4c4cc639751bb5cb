#pragma once
// The server-save exchange of one file: ask the service for the time of its
// copy, then download it (when newer) or upload ours (when ours is newer).
// Each request is pumped frame by frame with a connect time-out and a time
// limit for the whole exchange, so a silent service cannot hang the game.
#include <cstdint>
#include <memory>
#include <string>

#include "net/http_socket.h"

namespace corvane {

class CUnisonExchange {
 public:
  static constexpr uint64_t kConnectTimeoutMs = 10000;
  static constexpr uint64_t kTotalTimeoutMs = 30000;

  struct CSettings {
    std::string server;    // the service URL, without query
    std::string appName;
    std::string id;
    std::string pass;
    std::string file;      // the script's name of the file (for the upload)
    std::string baseName;  // its part after the last separator
    std::string localPath; // the native path in the save folder
    int charset = 0;
  };

  CUnisonExchange(CNetServices services, CSettings settings);
  // Sends the information request. True when the exchange has already
  // ended (see Failed).
  bool Start();
  // True once the exchange has ended.
  bool Pump();
  bool Failed() const { return failed; }
  // The failure: an engine message constant (UTF-8), or null when the
  // service gave its own text (ServerText, the game's bytes).
  const char* EngineMessage() const { return engineMessage; }
  const std::string& ServerText() const { return serverText; }
  // What was transferred: 'D' downloaded, 'U' uploaded, 0 nothing.
  char Transferred() const { return transferred; }

 private:
  enum class EStep { kInfo, kDownload, kUpload, kDone };
  bool Send(bool post, const std::string& query, std::string body = std::string(),
            const std::string& contentType = std::string());
  bool End(const char* engineMessage);
  bool EndWithServerText(std::string text);
  bool TransportFailure();
  bool OnInfo();
  bool OnDownload();
  bool OnUpload();

  CNetServices services;
  CSettings settings;
  std::unique_ptr<CHttpSocket> request;
  EStep step = EStep::kInfo;
  uint64_t startedAt = 0;
  int64_t localTime = 0;
  bool failed = false;
  const char* engineMessage = nullptr;
  std::string serverText;
  char transferred = 0;
};

}  // namespace corvane

/*
 * Runs one server-save exchange as a chain of HTTP requests driven by Pump. An info request
 * fetches the service's time for the file, which is compared with the local file's modification
 * time. Depending on the result, a download replaces the local file, a multipart upload sends it,
 * or nothing happens when the times match. Start must come first: it records the time that bounds
 * every later request. Each end path goes through End or EndWithServerText, which drop the socket,
 * set the step to done and record any failure.
 */
#include "tags/net/unison_exchange.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/file_system.h"
#include "base/os_calls.h"
#include "base/url_codec.h"
#include "net/mime_multipart.h"
#include "save/save_files.h"
#include "tags/net/net_messages.h"

namespace corvane {
namespace {

std::vector<std::string> SplitAtComma(const std::string& text) {
  // The vector starts with one empty field, so the result is never empty. "OK,123" gives {OK,
  // 123}, an empty text gives one empty field, and "a,,b" keeps its empty middle field.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

}  // namespace

CUnisonExchange::CUnisonExchange(CNetServices services, CSettings settings)
    : services(std::move(services)), settings(std::move(settings)) {}

bool CUnisonExchange::End(const char* engineMessage) {
  request.reset();
  step = EStep::kDone;
  // A null message is a successful end; failed and the message change only when one is given.
  if (engineMessage) {
    failed = true;
    this->engineMessage = engineMessage;
  }
  return true;
}

bool CUnisonExchange::EndWithServerText(std::string text) {
  request.reset();
  step = EStep::kDone;
  failed = true;
  serverText = std::move(text);
  return true;
}

bool CUnisonExchange::TransportFailure() {
  // Failing before a connection stood means the request could not be
  // sent; later failures happened while talking to the service.
  const int position = request->ErrorPosition();
  // These positions all lie before a connection stood; any other position counts as a transfer
  // failure.
  const bool beforeConnection = position == kHttpRefusedRequest || position == kHttpResolve ||
                                position == kHttpSocketCreate || position == kHttpConnectTimeout ||
                                position == kHttpConnectAtOnce || position == kHttpConnecting ||
                                position == kHttpTlsHandshake;
  return End(beforeConnection ? kUnisonConnectFailed : kUnisonTransferFailed);
}

bool CUnisonExchange::Send(bool post, const std::string& query, std::string body, const std::string& contentType) {
  request = std::make_unique<CHttpSocket>(services, settings.charset);
  // Each request gets what is left of the whole exchange's limit. After 25000 ms, 5000 ms remain;
  // at 30000 ms or more, the limit is 1 ms.
  const uint64_t elapsed = services.clock->Now() - startedAt;
  const uint64_t left = elapsed >= kTotalTimeoutMs ? 1 : kTotalTimeoutMs - elapsed;
  request->SetTimeouts(kConnectTimeoutMs, left);
  const CUrl url(settings.server + query, settings.charset);
  // Post and Get return true when the request is refused at once, which ends the exchange
  // immediately.
  const bool refused = post ? request->Post(url, std::move(body), contentType) : request->Get(url);
  if (refused) return TransportFailure();
  // False means the request is running and Pump follows it.
  return false;
}

bool CUnisonExchange::Start() {
  // The total time limit counts from here, covering the info request and the step that follows it.
  startedAt = services.clock->Now();
  return Send(false, "?mode=info&appname=" + UrlEncode(settings.appName) + "&id=" + UrlEncode(settings.id) +
                         "&pass=" + UrlEncode(settings.pass) + "&filename=" + UrlEncode(settings.baseName));
}

bool CUnisonExchange::Pump() {
  // After the end, every call keeps returning true without touching the socket.
  if (step == EStep::kDone) return true;
  switch (request->Pump()) {
    case CHttpSocket::EProgress::kRunning:
      return false;
    case CHttpSocket::EProgress::kFailed:
      return TransportFailure();
    case CHttpSocket::EProgress::kDone:
      break;
  }
  // The answer is complete, so it is handled by the step that sent it.
  switch (step) {
    case EStep::kInfo:
      return OnInfo();
    case EStep::kDownload:
      return OnDownload();
    case EStep::kUpload:
      return OnUpload();
    case EStep::kDone:
      break;
  }
  return true;
}

bool CUnisonExchange::OnInfo() {
  const std::vector<std::string> fields = SplitAtComma(request->Body());
  // An "NG,text" answer ends with the service's own text. Anything else that is not OK followed by
  // a second field is a bad info answer.
  if (fields.size() >= 2 && fields[0] == "NG") return EndWithServerText(fields[1]);
  if (fields.size() < 2 || fields[0] != "OK") return End(kUnisonBadInfo);
  // strtoll gives 0 for a time field that is not a number.
  const int64_t serviceTime = std::strtoll(fields[1].c_str(), nullptr, 10);
  os::CFileStatus status;
  // A local file that cannot be examined, or is not a regular file, counts as time 0. Any later
  // service time then leads to a download.
  localTime = os::StatusOfPath(settings.localPath, status) || !status.regularFile ? 0 : status.modifiedSeconds;
  // Equal times end successfully with nothing transferred; this includes both times being 0.
  if (localTime == serviceTime) return End(nullptr);
  const std::string identity = "&appname=" + UrlEncode(settings.appName) + "&id=" + UrlEncode(settings.id) +
                               "&pass=" + UrlEncode(settings.pass) + "&filename=" + UrlEncode(settings.baseName);
  // The service's copy is newer, so it is fetched with the same identity fields.
  if (localTime < serviceTime) {
    step = EStep::kDownload;
    return Send(false, "?mode=down" + identity);
  }
  std::string bytes;
  // A true result from ReadNativeFile ends the exchange as an unreadable file.
  if (ReadNativeFile(settings.localPath, bytes)) return End(kUnisonFileUnreadable);
  std::vector<CMimeMultiPart> parts;
  parts.push_back(CMimeMultiPart::Field("mode", "up"));
  parts.push_back(CMimeMultiPart::Field("appname", settings.appName));
  parts.push_back(CMimeMultiPart::Field("id", settings.id));
  parts.push_back(CMimeMultiPart::Field("pass", settings.pass));
  parts.push_back(CMimeMultiPart::Field("filename", settings.baseName));
  // The local modification time goes along with the upload in whole seconds.
  parts.push_back(CMimeMultiPart::Field("filetime", std::to_string(static_cast<long>(localTime))));
  // The file part carries the script's name of the file, while the filename field carries only its
  // base name.
  parts.push_back(CMimeMultiPart::File("file", settings.file, std::move(bytes), "application/octet-stream"));
  std::string boundary;
  std::string body = BuildMultipartBody(parts, boundary);
  step = EStep::kUpload;
  // The upload posts to the service URL itself with no query; every field is in the multipart
  // body.
  return Send(true, std::string(), std::move(body), "multipart/form-data; boundary=" + boundary);
}

bool CUnisonExchange::OnDownload() {
  // Only a whole save file replaces ours: an error page, a cut answer or
  // anything that is not a save would destroy the player's data.
  char kind = 0;
  int32_t version = 0;
  // Status must be 200, the body must parse as a save header, and its kind must be one of the
  // three save kinds; otherwise the local file is left untouched.
  if (request->Status() != 200 || ParseSaveHeader(request->Body(), kind, version) ||
      (kind != kSaveKindGlobal && kind != kSaveKindSystem && kind != kSaveKindSlot))
    return End(kUnisonTransferFailed);
  // A failed replacement also ends as a transfer failure, with nothing recorded as transferred.
  if (os::ReplaceFileDurably(settings.localPath, request->Body())) return End(kUnisonTransferFailed);
  transferred = 'D';
  return End(nullptr);
}

bool CUnisonExchange::OnUpload() {
  const std::vector<std::string> fields = SplitAtComma(request->Body());
  if (fields.size() >= 2 && fields[0] == "NG") return EndWithServerText(fields[1]);
  // fields[0] always exists, since SplitAtComma returns at least one field. A lone "NG" or any
  // other text ends as a bad upload answer.
  if (fields[0] != "OK") return End(kUnisonBadUpload);
  transferred = 'U';
  return End(nullptr);
}

}  // namespace corvane

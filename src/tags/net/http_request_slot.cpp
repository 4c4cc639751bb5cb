/*
 * Holds the engine's single network job, either a tag's HTTP request or a server-save exchange,
 * and finishes it. A start method stores the job with the tag block whose parameters name the
 * result variables. Update is then called each frame to pump the job. An ended request sets the
 * block's code and data variables and fires the block as its handler. An exchange writes only
 * s.result, and only when it failed. The request, unison and block members are shared by all
 * methods and are cleared whenever a job ends.
 */
#include "tags/net/http_request_slot.h"

#include <cstdio>

#include "engine/corvane.h"
#include "tags/net/net_messages.h"

namespace corvane {

CCorvaneHttp& CCorvaneHttp::Of(CCorvane& engine) {
  // The slot lives in the engine's wait sources. When that pointer is empty or holds another type,
  // the cast gives null and a fresh slot takes its place.
  auto current = std::dynamic_pointer_cast<CCorvaneHttp>(engine.WaitSources().http);
  if (!current) {
    current = std::make_shared<CCorvaneHttp>(engine);
    engine.WaitSources().http = current;
  }
  return *current;
}

void CCorvaneHttp::StartRequest(std::shared_ptr<CHttpSocket> started, const CScriptBlock& tagBlock) {
  request = std::move(started);
  block = tagBlock;
  // A socket that is not running right after its request was set up ends here, so the handler
  // fires inside the tag itself.
  if (!request->Running()) EndFailedRequest();
}

void CCorvaneHttp::EndRefused(const CScriptBlock& tagBlock, int position, int system) {
  block = tagBlock;
  char text[512];
  // This uses the same data format as a failed request. For example, position 4 and system error 0
  // give the start-failure text followed by (4,0), with code -1.
  std::snprintf(text, sizeof text, kHttpResultFormat, engine.GameText(kHttpStartFailed), position, system);
  EndRequest(-1, text);
}

void CCorvaneHttp::StartUnison(std::unique_ptr<CUnisonExchange> exchange, const CScriptBlock& tagBlock) {
  unison = std::move(exchange);
  block = tagBlock;
  // Start returns true when the exchange ended at once; it is then closed here rather than in
  // Update.
  if (unison->Start()) EndUnison();
}

void CCorvaneHttp::EndRequest(int code, const std::string& data) {
  // The variable names are read from block before it is moved out below.
  engine.Variables().SetInt(block.Get("varname_code"), code);
  engine.Variables().SetString(block.Get("varname_data"), data);
  // The request is dropped and block moved into a local before firing, so a handler that starts a
  // new request finds Busy false and does not overwrite the block being fired.
  request.reset();
  CScriptBlock handler = std::move(block);
  block = CScriptBlock();
  engine.FireHandlerBlock(handler);
}

void CCorvaneHttp::EndFailedRequest() {
  const int position = request->ErrorPosition();
  const int system = request->SystemError();
  int code = -3;
  const char* text = kHttpReceiveFailed;
  // Codes follow the failed phase: -1 starting, -2 sending, -3 any other. For example, a send
  // failure at position 7 with system error 104 gives code -2 and the send-failure text plus
  // (7,104).
  if (request->FailedPhase() == CHttpSocket::EPhase::kStarting) {
    code = -1;
    text = kHttpStartFailed;
  } else if (request->FailedPhase() == CHttpSocket::EPhase::kSending) {
    code = -2;
    text = kHttpSendFailed;
  }
  // The codes say where; the detail (a certificate that did not verify,
  // say) tells the author why.
  if (!request->FailureText().empty())
    engine.Log(2, kHttpFailureDetail, engine.CurrentFile().c_str(), block.line, block.name.c_str(), position, system,
               request->FailureText().c_str());
  char data[512];
  std::snprintf(data, sizeof data, kHttpResultFormat, engine.GameText(text), position, system);
  EndRequest(code, data);
}

void CCorvaneHttp::EndUnison() {
  if (unison->Failed()) {
    // A null engine message means the service gave its own text, which is used instead.
    const std::string message =
        unison->EngineMessage() ? std::string(engine.GameText(unison->EngineMessage())) : unison->ServerText();
    engine.Log(1, kUnisonFailure, engine.CurrentFile().c_str(), block.line, block.name.c_str(), message.c_str());
    engine.Variables().SetString("s.result", message);
  }
  unison.reset();
  block = CScriptBlock();
}

bool CCorvaneHttp::Update() {
  if (unison) {
    if (unison->Pump()) EndUnison();
    // This returns false while the exchange runs, and true once EndUnison has reset it.
    return !unison;
  }
  // With no job there is nothing to wait on.
  if (!request) return true;
  // Cancellation is checked only for HTTP requests, because the exchange branch above returns
  // first.
  if (engine.Variables().GetInt("s.http.cancel") != 0) {
    // Abandoned: the socket closes now, nothing is set and nothing fires.
    request->Cancel();
    request.reset();
    block = CScriptBlock();
    return true;
  }
  switch (request->Pump()) {
    case CHttpSocket::EProgress::kRunning:
      return false;
    case CHttpSocket::EProgress::kDone: {
      std::string body;
      // The body is swapped out of the socket rather than copied.
      if (request->Body().size() > 0) body.swap(request->Body());
      EndRequest(request->Status(), body);
      // On the frame a request ends, Update still returns false after the handler was fired.
      return false;
    }
    case CHttpSocket::EProgress::kFailed:
      EndFailedRequest();
      return false;
  }
  return false;
}

}  // namespace corvane

#pragma once
// The one network job of the interpreter's HTTP state: a request of
// httpget/httppost, or a server-save exchange. It is moved on every frame
// the interpreter spends in that state, so the game keeps drawing.
#include <memory>
#include <string>

#include "engine/wait_sources.h"
#include "net/http_socket.h"
#include "script/script_block.h"
#include "tags/net/unison_exchange.h"

namespace corvane {

class CCorvane;

class CCorvaneHttp : public IHttpRequestState {
 public:
  explicit CCorvaneHttp(CCorvane& engine) : engine(engine) {}
  // The engine's job slot, put in place on first use (a reset replaces it
  // with an empty one, dropping whatever ran).
  static CCorvaneHttp& Of(CCorvane& engine);

  bool Busy() const { return request || unison; }
  // Runs request for the tag block; a request refused at once ends with -1.
  void StartRequest(std::shared_ptr<CHttpSocket> request, const CScriptBlock& block);
  // Ends a request that could not be made at all (bad URL or file name).
  void EndRefused(const CScriptBlock& block, int position, int system);
  void StartUnison(std::unique_ptr<CUnisonExchange> exchange, const CScriptBlock& block);
  bool Update() override;

 private:
  void EndRequest(int code, const std::string& data);
  void EndFailedRequest();
  void EndUnison();

  CCorvane& engine;
  std::shared_ptr<CHttpSocket> request;
  CScriptBlock block;
  std::unique_ptr<CUnisonExchange> unison;
};

}  // namespace corvane

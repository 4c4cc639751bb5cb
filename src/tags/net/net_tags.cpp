// Tags: httpget, httppost (a request that runs while the game draws, its
// result in variables and its own handler fired at the end), openbrowser
// (the player's browser) and unison (the server save).
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/os_calls.h"
#include "base/file_system.h"
#include "base/path.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"
#include "net/mime_multipart.h"
#include "net/net_services.h"
#include "tags/net/http_request_slot.h"
#include "tags/net/net_messages.h"
#include "tags/net/unison_exchange.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

// The part of a name after its last '\' or '/'.
std::string BaseName(const std::string& name, int charset) {
  std::vector<std::string> parts = SplitGamePath(name, charset);
  return parts.empty() ? std::string() : parts.back();
}

// Builds the POST body from the key/value/file fields, in field order:
// multipart when any file was read, URL-encoded otherwise (an empty body
// when no field could be used; it is still sent).
void BuildPostBody(CCorvane& engine, const CScriptBlock& block, std::string& body, std::string& contentType) {
  std::vector<CMimeMultiPart> parts;
  std::string encoded;
  bool anyFile = false;
  for (int i = 0;; ++i) {
    const std::string n = std::to_string(i);
    const std::string keyName = "key" + n, valueName = "value" + n, fileName = "file" + n;
    if (!block.Has(keyName)) break;
    const std::string& key = block.Get(keyName);
    if (block.Has(valueName)) {
      if (!encoded.empty()) encoded += "&";
      encoded += key + "=" + block.Get(valueName);
      parts.push_back(CMimeMultiPart::Field(key, block.Get(valueName)));
      continue;
    }
    if (block.Has(fileName)) {
      const std::string& name = block.Get(fileName);
      std::string native, bytes;
      if (!StaysInsideGameData(name, engine.Charset()) ||
          ResolveExistingPath(GameDataFolder(), name, native, engine.Charset()) || ReadNativeFile(native, bytes)) {
        engine.Log(0, kHttpPostFileMissing, engine.CurrentFile().c_str(), block.line, keyName.c_str());
        continue;
      }
      parts.push_back(CMimeMultiPart::File(key, BaseName(name, engine.Charset()), std::move(bytes)));
      anyFile = true;
      continue;
    }
    engine.Log(0, kHttpPostFieldIncomplete, engine.CurrentFile().c_str(), block.line, keyName.c_str(),
               valueName.c_str(), fileName.c_str());
  }
  if (anyFile) {
    std::string boundary;
    body = BuildMultipartBody(parts, boundary);
    contentType = "multipart/form-data; boundary=" + boundary;
  } else {
    body = std::move(encoded);
    contentType = "application/x-www-form-urlencoded";
  }
}

void HttpRequest(CCorvane& engine, CScriptBlock& block, bool internal) {
  // Entered once: a second entry would make the HTTP state its own
  // previous state and the script would never leave it.
  if (engine.State() != kStateHttp) engine.SetState(kStateHttp);
  engine.Variables().SetInt("s.http.cancel", 0);
  CCorvaneHttp& slot = CCorvaneHttp::Of(engine);
  if (slot.Busy()) {
    // The running request goes on and ends as it would have.
    engine.Log(2, kHttpAlreadyRunning, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  auto request = std::make_shared<CHttpSocket>(DefaultNetServices(), engine.Charset());
  std::map<std::string, std::string> headers;
  for (int i = 0;; ++i) {
    const std::string n = std::to_string(i);
    if (!block.Has("header_key" + n) || !block.Has("header_value" + n)) break;
    headers[block.Get("header_key" + n)] = block.Get("header_value" + n);
  }
  request->SetHeaders(headers);
  if (block.Has("filename")) {
    // Downloads land inside the game folder only.
    const std::string& name = block.Get("filename");
    if (name.empty() || !StaysInsideGameData(name, engine.Charset())) {
      slot.EndRefused(block, kHttpRefusedRequest, 0);
      return;
    }
    request->SetDownloadFile(NativePathForWriting(GameDataFolder(), name, engine.Charset()));
  }
  const CUrl url(block.Get("url"), engine.Charset());
  if (block.name == "httppost") {
    std::string body, contentType;
    BuildPostBody(engine, block, body, contentType);
    request->Post(url, std::move(body), contentType);
  } else {
    request->Get(url);
  }
  slot.StartRequest(std::move(request), block);
}

void OpenBrowser(CCorvane& engine, CScriptBlock& block, bool internal) {
  const CUrl url(block.Get("url"), engine.Charset());
  // Only web pages: a file: or other URL would hand the opener any
  // program or document on the machine.
  if (url.Scheme().empty() || !url.HasSupportedScheme() || url.HasControlBreak() || url.Host().empty()) {
    engine.Log(2, kOpenBrowserRefused, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  bool missing = false;
  if (os::OpenInBrowser(block.Get("url"), missing))
    engine.Log(2, missing ? kOpenBrowserMissing : kOpenBrowserFailed, engine.CurrentFile().c_str(), block.line,
               block.name.c_str());
}

void Unison(CCorvane& engine, CScriptBlock& block, bool internal) {
  CCorvaneHttp& slot = CCorvaneHttp::Of(engine);
  if (slot.Busy()) {
    engine.Log(2, kHttpAlreadyRunning, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  CUnisonExchange::CSettings settings;
  settings.server = block.Get("server");
  settings.appName = block.Get("appname");
  settings.id = block.Get("id");
  settings.pass = block.Get("pass");
  settings.file = block.Get("file");
  settings.charset = engine.Charset();
  settings.baseName = BaseName(settings.file, engine.Charset());
  const std::string folder = engine.SaveFiles().Folder().empty() ? GameDataFolder() : engine.SaveFiles().Folder();
  // The file is one of the save folder's: a name leaving it cannot be
  // read or written.
  if (settings.file.empty() || !StaysInsideGameData(settings.file, engine.Charset())) {
    engine.Log(1, kUnisonFailure, engine.CurrentFile().c_str(), block.line, block.name.c_str(),
               engine.GameText(kUnisonFileUnreadable));
    engine.Variables().SetString("s.result", engine.GameText(kUnisonFileUnreadable));
    return;
  }
  settings.localPath = NativePathForWriting(folder, settings.file, engine.Charset());
  // The script waits in the HTTP state while the exchange runs.
  if (engine.State() != kStateHttp) engine.SetState(kStateHttp);
  slot.StartUnison(std::make_unique<CUnisonExchange>(DefaultNetServices(), std::move(settings)), block);
}

}  // namespace

void RegisterNetTags(CTagTable& table) {
  table.Register("httpget", HttpRequest);
  table.Register("httppost", HttpRequest);
  table.Register("openbrowser", OpenBrowser);
  table.Register("unison", Unison);
}

}  // namespace corvane

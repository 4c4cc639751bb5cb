// Tags: debug (log mode and level; mode 2 opens the process channel),
// debugprint, debugreload and callnative.
#include <cstdlib>

#include "base/charset.h"
#include "base/path.h"
#include "debugging/native_library.h"
#include "engine/corvane.h"
#include "tags/debug/debug_messages.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

void Debug(CCorvane& engine, CScriptBlock& b, bool) {
  if (b.Has("mode")) engine.Logger().SetMode(std::atoi(b.Get("mode").c_str()));
  if (b.Has("level")) engine.Logger().SetLevel(std::atoi(b.Get("level").c_str()));
  if (engine.Logger().Mode() == 2) engine.OpenDebugChannel();
}

void DebugPrint(CCorvane& engine, CScriptBlock& b, bool) {
  engine.Log(std::atoi(b.Get("level").c_str()), kDebugPrint, engine.CurrentFile().c_str(), b.line, b.name.c_str(),
             b.Get("data").c_str());
}

bool EndsWithDll(const std::string& name) {
  if (name.size() < 4) return false;
  return AsciiLower(name.substr(name.size() - 4), kCharsetShiftJis) == ".dll";
}

// Libraries are looked for in the game folder only, never on the system's
// search path: a script (or a save that smuggled one in) must not reach
// any library on the machine. A Windows name (.dll) stands for the same
// library built for this system (.so).
void CallNative(CCorvane& engine, CScriptBlock& b, bool) {
  std::string module = b.Get("module");
  std::string text;
  if (module.empty() || !StaysInsideGameData(module, engine.Charset())) {
    engine.Log(2, kNativeOutsideGame, engine.CurrentFile().c_str(), b.line, module.c_str());
  } else {
    if (EndsWithDll(module)) module.replace(module.size() - 4, 4, ".so");
    std::string path;
    std::string error;
    if (ResolveExistingPath(GameDataFolder(), module, path, engine.Charset()))
      engine.Log(2, kNativeNotFound, engine.CurrentFile().c_str(), b.line, b.Get("module").c_str());
    else if (CallNativeText(path, b.Get("method"), b.Get("param"), text, error))
      engine.Log(2, kNativeLoadFailed, engine.CurrentFile().c_str(), b.line, b.Get("module").c_str(), error.c_str());
  }
  if (b.Has("result")) engine.Variables().SetString(b.Get("result"), text);
}

}  // namespace

void RegisterDebugTags(CTagTable& table) {
  table.Register("debug", Debug);
  table.Register("debugprint", DebugPrint);
  table.Register("debugreload", [](CCorvane& engine, CScriptBlock&, bool) { engine.DebugReload(); });
  table.Register("callnative", CallNative);
}

}  // namespace corvane

// Tags: calllua, which calls a Lua function by its dotted name with the
// Lua object and the tag's parameters ("function" among them).
#include "engine/corvane.h"
#include "lua/lua_binding.h"
#include "tags/standard_tags.h"
#include "tags/lua/lua_tag_messages.h"

namespace corvane {

void RegisterLuaTags(CTagTable& table) {
  table.Register("calllua", [](CCorvane& engine, CScriptBlock& b, bool) {
    CLua& lua = engine.Lua();
    if (lua.CallFunction(b.Get("function"), b.params))
      engine.Log(1, kLuaCallFailed, engine.CurrentFile().c_str(), b.line, lua.LastError().c_str());
  });
}

}  // namespace corvane

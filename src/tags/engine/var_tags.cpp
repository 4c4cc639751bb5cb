// The var tag: data stores a string under name. The system functions come
// with the subsystems whose facts they report.
#include "tags/standard_tags.h"
#include "engine/corvane.h"

namespace corvane {

void RegisterVarTags(CTagTable& table) {
  table.Register("var", [](CCorvane& engine, CScriptBlock& b, bool) {
    if (b.Has("data")) engine.Variables().SetString(b.Get("name"), b.Get("data"));
  });
}

}  // namespace corvane

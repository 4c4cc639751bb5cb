// The var tag: data stores a string under name. The system functions come
// with the subsystems whose facts they report.
#include <cstdlib>

#include "tags/standard_tags.h"
#include "engine/corvane.h"

namespace corvane {

void RegisterVarTags(CTagTable& table) {
  table.Register("var", [](CCorvane& engine, CScriptBlock& b, bool) {
    if (b.Has("data")) {
      engine.Variables().SetString(b.Get("name"), b.Get("data"));
    } else if (b.Get("system") == "random") {
      // The same generator as Lua's random: one sequence for both.
      const int64_t r = engine.Random().Draw();
      int64_t n = r;
      if (b.Has("min") && b.Has("max")) {
        const int64_t low = std::atoi(b.Get("min").c_str());
        const int64_t span = static_cast<int64_t>(std::atoi(b.Get("max").c_str())) - low + 1;
        // An empty or reversed range keeps the plain draw.
        if (span > 0) n = r % span + low;
      }
      engine.Variables().SetInt(b.Get("name"), static_cast<int32_t>(n));
    }
  });
}

}  // namespace corvane

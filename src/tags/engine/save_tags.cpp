// save and load: slots in the save folder. A slot that cannot be read
// leaves the running game as it was, and its transition does not run.
#include "engine/corvane.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

void Save(CCorvane& engine, CScriptBlock& b, bool) {
  engine.SaveSlot(b.Get("file"), true);
  engine.SaveSystemData(true);
}

void Load(CCorvane& engine, CScriptBlock& b, bool) {
  if (engine.LoadSlot(b.Get("file"))) return;
  if (!b.Has("type")) return;
  // The restored screen comes in through the transition the block asks for.
  if (const TagHandler* trans = engine.Tags().Find("trans")) {
    CScriptBlock block = b;
    block.name = "trans";
    (*trans)(engine, block, false);
  }
}

}  // namespace

void RegisterSaveTags(CTagTable& table) {
  table.Register("save", Save);
  table.Register("load", Load);
}

}  // namespace corvane

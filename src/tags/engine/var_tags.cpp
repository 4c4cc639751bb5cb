// The var tag: data stores a string under name; system runs one of the
// functions of var_functions.h.
#include <cstdlib>

#include "tags/standard_tags.h"
#include "tags/engine/var_functions.h"
#include "engine/corvane.h"

namespace corvane {
namespace {

// Built once, on the first call. Each group adds its names to one map, and a name added by a later
// group replaces the earlier one.
const VarFunctionTable& Functions() {
  static const VarFunctionTable table = [] {
    VarFunctionTable t;
    AddVarArrayFunctions(t);
    AddVarStringFunctions(t);
    AddVarCodeFunctions(t);
    AddVarMachineFunctions(t);
    AddVarMessageFunctions(t);
    AddVarLayerFunctions(t);
    AddVarFileFunctions(t);
    return t;
  }();
  return table;
}

void VarExist(CCorvane& engine, const CScriptBlock& b) {
  CCorvaneVariables& vars = engine.Variables();
  bool found = false;
  // local looks only in the innermost scope; with no scope the answer is 0.
  if (b.Flag("local")) {
    CCorvaneVariables* scope = vars.TopScope();
    found = scope && scope->Find(b.Get("target"));
  } else {
    found = vars.Find(b.Get("target")) != nullptr;
  }
  vars.SetInt(b.Get("name"), found ? 1 : 0);
}

void Delete(CCorvane& engine, const CScriptBlock& b) { engine.Variables().Erase(b.Get("name")); }

// Only resets name.size to 0; element entries already there stay.
void Array(CCorvane& engine, const CScriptBlock& b) { engine.Variables().SetInt(b.Get("name") + ".size", 0); }

void Random(CCorvane& engine, const CScriptBlock& b) {
  // The same generator as Lua's random: one sequence for both.
  const int64_t r = engine.Random().Draw();
  int64_t n = r;
  // Both min and max are needed. For min 1 and max 6, span is 6, and a non-negative draw r gives r
  // % 6 + 1, which lies from 1 to 6.
  if (b.Has("min") && b.Has("max")) {
    const int64_t low = std::atoi(b.Get("min").c_str());
    const int64_t span = static_cast<int64_t>(std::atoi(b.Get("max").c_str())) - low + 1;
    // An empty or reversed range keeps the plain draw.
    if (span > 0) n = r % span + low;
  }
  // The result is narrowed to the 32 bits that variables hold.
  engine.Variables().SetInt(b.Get("name"), static_cast<int32_t>(n));
}

}  // namespace

void AddVarArrayFunctions(VarFunctionTable& table) {
  table["var_exist"] = VarExist;
  table["delete"] = Delete;
  table["array"] = Array;
  table["random"] = Random;
}

void SetVarArray(CCorvane& engine, const std::string& name, const std::vector<std::string>& items) {
  CCorvaneVariables& vars = engine.Variables();
  // Elements are written before size. Entries past the new size, left from an older and longer
  // array, stay in place.
  for (size_t i = 0; i < items.size(); ++i) vars.SetString(name + "." + std::to_string(i), items[i]);
  vars.SetInt(name + ".size", static_cast<int32_t>(items.size()));
}

void RegisterVarTags(CTagTable& table) {
  table.Register("var", [](CCorvane& engine, CScriptBlock& b, bool) {
    // data takes precedence: a block with both data and system only stores data.
    if (b.Has("data")) {
      engine.Variables().SetString(b.Get("name"), b.Get("data"));
      return;
    }
    // An unknown or missing system does nothing.
    auto found = Functions().find(b.Get("system"));
    if (found != Functions().end()) found->second(engine, b);
  });
}

}  // namespace corvane

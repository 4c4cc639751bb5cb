// var's string functions. Lengths and positions count bytes.
#include <cstdlib>

#include "base/escaped_split.h"
#include "engine/corvane.h"
#include "tags/engine/var_functions.h"
#include "tags/engine/engine_tag_messages.h"

namespace corvane {
namespace {

// implode walks source.size elements, a number the script sets; past this
// many the text would be of no use to anyone and only cost memory.
constexpr int32_t kMaxImplodeElements = 1 << 20;

void Length(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetInt(b.Get("name"), static_cast<int32_t>(b.Get("source").size()));
}

void Find(CCorvane& engine, const CScriptBlock& b) {
  size_t at = b.Get("source").find(b.Get("string"));
  engine.Variables().SetInt(b.Get("name"), at == std::string::npos ? -1 : static_cast<int32_t>(at));
}

void Substr(CCorvane& engine, const CScriptBlock& b) {
  const std::string& source = b.Get("source");
  const int64_t position = std::atoi(b.Get("position").c_str());
  const int64_t length = std::atoi(b.Get("length").c_str());
  // Negative values fall under the same message as an overrun: both ask for
  // bytes the source does not have.
  if (position < 0 || length < 0 || position + length > static_cast<int64_t>(source.size())) {
    engine.Log(1, kSubstrOutOfRange, engine.CurrentFile().c_str(), b.line);
    return;
  }
  engine.Variables().SetString(b.Get("name"),
                               source.substr(static_cast<size_t>(position), static_cast<size_t>(length)));
}

void Implode(CCorvane& engine, const CScriptBlock& b) {
  if (!b.Has("source")) return;
  CCorvaneVariables& vars = engine.Variables();
  const std::string& source = b.Get("source");
  const std::string delimiter = b.Has("delimiter") ? b.Get("delimiter") : std::string(",");
  int32_t count = vars.GetInt(source + ".size");
  if (count > kMaxImplodeElements) count = kMaxImplodeElements;
  std::string out;
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) out += delimiter;
    out += vars.GetString(source + "." + std::to_string(i));
  }
  vars.SetString(b.Get("name"), out);
}

void Explode(CCorvane& engine, const CScriptBlock& b) {
  if (!b.Has("source")) return;
  const std::string delimiter = b.Has("delimiter") ? b.Get("delimiter") : std::string(",");
  const std::string escapes = b.Has("escape") ? b.Get("escape") : std::string("\\");
  SetVarArray(engine, b.Get("name"), SplitEscaped(b.Get("source"), delimiter, escapes, engine.Charset()));
}

}  // namespace

void AddVarStringFunctions(VarFunctionTable& table) {
  table["length"] = Length;
  table["find"] = Find;
  table["substr"] = Substr;
  table["implode"] = Implode;
  table["explode"] = Explode;
}

}  // namespace corvane

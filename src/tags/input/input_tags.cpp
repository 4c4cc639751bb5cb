// Tags of the input system: keyconfig rebinds a key role, mouse moves the
// pointer, vibrate has nothing to drive on the platforms we run on.
#include <string>

#include "tags/standard_tags.h"
#include "base/parse_int.h"
#include "engine/corvane.h"
#include "input/key_config.h"
#include "tags/input/input_messages.h"

namespace corvane {
namespace {

// The block's parameters as they appear in error messages: name="value" each.
std::string ParameterText(const CScriptBlock& b) {
  std::string text;
  for (const auto& [name, value] : b.params) text += " " + name + "=\"" + value + "\"";
  return text;
}

// A keys list is the complete new binding of the role; without keys the
// role is left unbound.
void KeyConfigTag(CCorvane& engine, CScriptBlock& b, bool) {
  if (!b.Has("role")) {
    engine.Log(1, kKeyConfigRoleMissing, engine.CurrentFile().c_str(), b.line, b.name.c_str(),
               ParameterText(b).c_str());
    return;
  }
  int32_t role = Atoi32(b.Get("role"));
  CCorvaneKeyConfig& config = engine.KeyConfig();
  config.ClearRole(role);
  if (!b.Has("keys")) return;
  const std::string& keys = b.Get("keys");
  size_t pos = 0;
  for (;;) {
    size_t comma = keys.find(',', pos);
    config.AddKey(role, Atoi32(keys.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
}

void MouseTag(CCorvane& engine, CScriptBlock& b, bool) {
  if (b.Has("left") && b.Has("top")) engine.Input().SetPointer(Atoi32(b.Get("left")), Atoi32(b.Get("top")));
}

void VibrateTag(CCorvane&, CScriptBlock&, bool) {}

}  // namespace

void RegisterInputTags(CTagTable& table) {
  table.Register("keyconfig", KeyConfigTag);
  table.Register("mouse", MouseTag);
  table.Register("vibrate", VibrateTag);
}

}  // namespace corvane

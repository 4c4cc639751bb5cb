/*
 * Translates lytween's param names and values through the display property table, reads and writes
 * tweened properties on display objects, and edits the layer history so a saved game shows tween
 * results. Final values are merged into the recorded lyprop, and recorded lytween blocks can be
 * taken out, leaving their param names to be rewritten as values.
 */
#include "tags/motion/tween_tag_history.h"

#include <cmath>

#include "display/layer_properties.h"

namespace corvane {

bool TweenPropertyFromName(const std::string& name, ETweenProperty& out) {
  const CDisplayProperty* property = FindDisplayProperty(name);
  // A property the table knows but no tween moves is rejected like an unknown name.
  if (!property || property->tween == kTweenNone) return false;
  out = property->tween;
  return true;
}

std::string_view TweenPropertyName(ETweenProperty property) {
  const CDisplayProperty* found = FindTweenedProperty(property);
  return found ? found->name : std::string_view();
}

namespace {

int32_t FixedToPercent(int32_t fixed) {
  // lround rounds to the nearest percent, with halfway values going away from zero.
  return static_cast<int32_t>(std::lround(static_cast<double>(fixed) * 100.0 / kScaleOne));
}

}  // namespace

int32_t TweenValueFromScript(ETweenProperty property, int32_t value) {
  const CDisplayProperty* found = FindTweenedProperty(property);
  return found && found->parse == kParsePercent ? PercentToFixed(value) : value;
}

int32_t ReadTweenProperty(const IDisplayObject& object, ETweenProperty property) {
  const CDisplayProperty* found = FindTweenedProperty(property);
  if (!found) return 0;
  // A value that is not an int32_t reads as 0, as does an unknown property.
  const CDisplayPropertyValue value = found->access.read(object);
  const int32_t* number = std::get_if<int32_t>(&value);
  if (!number) return 0;
  return found->parse == kParsePercent ? FixedToPercent(*number) : *number;
}

void WriteTweenProperty(IDisplayObject& object, ETweenProperty property, int32_t value) {
  // An id with no property writes nothing.
  if (const CDisplayProperty* found = FindTweenedProperty(property)) found->access.write(object, value);
}

void MergeRecordedProperty(CLayerHistory& history, const std::string& id, const std::string& name,
                           const std::string& value, int32_t line) {
  // operator[] makes an empty record for an unseen id; the value goes into the first lyprop only.
  std::vector<CScriptBlock>& blocks = history[id];
  for (CScriptBlock& block : blocks) {
    if (block.name != "lyprop") continue;
    block.params[name] = value;
    return;
  }
  // The new lyprop carries id, so replay finds the object it sets.
  blocks.emplace_back("lyprop", CScriptBlock::Params{{"id", id}, {name, value}}, line);
}

std::vector<std::string> RemoveRecordedTweens(CLayerHistory& history, const std::string& id) {
  std::vector<std::string> params;
  auto it = history.find(id);
  if (it == history.end()) return params;
  // Other blocks keep their order; params are collected in record order, duplicates included.
  std::erase_if(it->second, [&](const CScriptBlock& block) {
    if (block.name != "lytween") return false;
    params.push_back(block.Get("param"));
    return true;
  });
  return params;
}

}  // namespace corvane

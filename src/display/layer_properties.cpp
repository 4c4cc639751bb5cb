/*
 * Turns the text of a layer tag's parameters into typed display property values and writes them to
 * a display object. ApplyLayerProperties walks the display property table in table order, looks up
 * each name among the parameters, and writes only the values that parse. Integers, percents and
 * switches always produce a value. A clip or layer mode that fails to parse leaves its property as
 * it was.
 */
#include "display/layer_properties.h"

#include <vector>

#include "base/parse_int.h"

namespace corvane {
namespace {

// Switches are on unless the value is exactly "0".
bool IsOn(const std::string& value) { return value != "0"; }

}  // namespace

int32_t PercentToFixed(int32_t percent) {
  int64_t p = percent;
  // Whole hundreds and the remainder are scaled separately: 150 gives 1*65536 + 50*65536/100 =
  // 98304, and -50 gives 0 + (-50*65536)/100 = -32768.
  int64_t fixed = (p / 100) * 65536 + ((p % 100) * 65536) / 100;
  if (fixed > INT32_MAX) return INT32_MAX;
  if (fixed < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(fixed);
}

std::optional<int32_t> LayerModeFromName(std::string_view name) {
  if (name == "normal") return kLayerModeNormal;
  if (name == "add") return kLayerModeAdd;
  if (name == "screen") return kLayerModeScreen;
  if (name == "multiply") return kLayerModeMultiply;
  return std::nullopt;
}

std::optional<CRect> ParseClip(std::string_view text) {
  std::vector<int32_t> items;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Each piece between commas becomes an item, empty pieces included, so "1,,3,4" still has four
    // items.
    items.push_back(Atoi32(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    // A fifth item ends the scan at once instead of reading the rest of the text.
    if (items.size() > 4) return std::nullopt;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (items.size() != 4) return std::nullopt;
  return CRect(items[0], items[1], items[2], items[3], true);
}

std::optional<CDisplayPropertyValue> ParseDisplayPropertyValue(EDisplayPropertyParse parse, const std::string& text) {
  switch (parse) {
    case kParseInt:
      return Atoi32(text);
    case kParsePercent:
      return PercentToFixed(Atoi32(text));
    case kParseSwitch:
      return IsOn(text);
    case kParseClip:
      if (auto clip = ParseClip(text)) return *clip;
      return std::nullopt;
    case kParseLayerMode:
      if (auto mode = LayerModeFromName(text)) return *mode;
      return std::nullopt;
  }
  return std::nullopt;
}

void ApplyLayerProperties(IDisplayObject& target, const std::map<std::string, std::string>& params) {
  for (const CDisplayProperty& property : kDisplayProperties) {
    auto found = params.find(std::string(property.name));
    if (found == params.end()) continue;
    if (auto value = ParseDisplayPropertyValue(property.parse, found->second)) property.access.write(target, *value);
  }
}

}  // namespace corvane

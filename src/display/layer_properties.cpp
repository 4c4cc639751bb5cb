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
    items.push_back(Atoi32(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (items.size() > 4) return std::nullopt;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (items.size() != 4) return std::nullopt;
  return CRect(items[0], items[1], items[2], items[3], true);
}

void ApplyLayerProperties(IDisplayObject& target, const std::map<std::string, std::string>& params) {
  auto get = [&params](const char* name) -> const std::string* {
    auto found = params.find(name);
    return found == params.end() ? nullptr : &found->second;
  };
  if (auto* v = get("left")) target.SetLeft(Atoi32(*v));
  if (auto* v = get("top")) target.SetTop(Atoi32(*v));
  if (auto* v = get("alpha")) target.SetAlpha(Atoi32(*v));
  if (auto* v = get("anchorx")) target.SetAnchorX(Atoi32(*v));
  if (auto* v = get("anchory")) target.SetAnchorY(Atoi32(*v));
  if (auto* v = get("rotate")) target.SetRotate(Atoi32(*v));
  if (auto* v = get("xscale")) target.SetXScale(PercentToFixed(Atoi32(*v)));
  if (auto* v = get("yscale")) target.SetYScale(PercentToFixed(Atoi32(*v)));
  if (auto* v = get("reversex")) target.SetReverseX(IsOn(*v));
  if (auto* v = get("reversey")) target.SetReverseY(IsOn(*v));
  if (auto* v = get("visible")) target.SetVisible(IsOn(*v));
  if (auto* v = get("clip")) {
    if (auto clip = ParseClip(*v)) target.SetClip(*clip);
  }
  if (auto* v = get("layermode")) {
    if (auto mode = LayerModeFromName(*v)) target.SetLayerMode(*mode);
  }
}

}  // namespace corvane

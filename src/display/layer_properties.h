#pragma once
// The layer property vocabulary shared by the layer, tween and message tags:
// left, top, alpha, anchorx, anchory, rotate, xscale, yscale (percent),
// reversex, reversey, visible, clip ("x,y,width,height") and layermode
// ("normal", "add", "multiply", "screen"). Each is applied only when present,
// in the order of the display property table.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "display/display_property_table.h"

namespace corvane {

// Percent to 16.16 fixed point (100 -> 65536, 150 -> 98304, -50 -> -32768),
// computed wide and saturated to the int32 range.
int32_t PercentToFixed(int32_t percent);

// The mode of a layermode name; empty for any other text.
std::optional<int32_t> LayerModeFromName(std::string_view name);

// "x,y,width,height" with exactly four items; empty otherwise.
std::optional<CRect> ParseClip(std::string_view text);

// The value of text read the way parse says; empty when text must leave the
// property as it is.
std::optional<CDisplayPropertyValue> ParseDisplayPropertyValue(EDisplayPropertyParse parse, const std::string& text);

void ApplyLayerProperties(IDisplayObject& target, const std::map<std::string, std::string>& params);

}  // namespace corvane

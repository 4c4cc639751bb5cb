/*
 * Runtime lookups into kDisplayProperties, each a linear scan that returns the first entry that
 * matches.
 */
#include "display/display_property_table.h"

namespace corvane {

const CDisplayProperty* FindDisplayProperty(std::string_view name) {
  for (const CDisplayProperty& property : kDisplayProperties)
    if (property.name == name) return &property;
  return nullptr;
}

const CDisplayProperty* FindTweenedProperty(ETweenProperty tween) {
  // Without this check the scan would return the first entry marked kTweenNone, "anchorx".
  if (tween == kTweenNone) return nullptr;
  for (const CDisplayProperty& property : kDisplayProperties)
    if (property.tween == tween) return &property;
  return nullptr;
}

}  // namespace corvane

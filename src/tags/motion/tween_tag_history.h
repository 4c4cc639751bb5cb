#pragma once
// How the tween tags keep the layer history (the blocks a loaded game
// replays): a tween records its final value as a property, one with a
// repeat or yoyo count of -1 (endless) records itself, and stopping endless
// tweens turns them back into the value they were left at.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_property_table.h"
#include "script/script_block.h"

namespace corvane {

using CLayerHistory = std::map<std::string, std::vector<CScriptBlock>>;

// The tween id of a property name (the param of lytween); false for a name
// no tween can move.
bool TweenPropertyFromName(const std::string& name, ETweenProperty& out);
// The param name of a tween id; empty for an id no property has.
std::string_view TweenPropertyName(ETweenProperty property);

// A from or to value of lytween in the units the tween moves (scales given
// in percent become 16.16 fixed point).
int32_t TweenValueFromScript(ETweenProperty property, int32_t value);
// The property as a script writes it (scales in percent, rounded).
int32_t ReadTweenProperty(const IDisplayObject& object, ETweenProperty property);
// value in the units the tween moves.
void WriteTweenProperty(IDisplayObject& object, ETweenProperty property, int32_t value);

// Writes name = value into the recorded lyprop of id, appending one when
// the history of id has none.
void MergeRecordedProperty(CLayerHistory& history, const std::string& id, const std::string& name,
                           const std::string& value, int32_t line);

// Removes every recorded lytween of id; returns their param values in order.
std::vector<std::string> RemoveRecordedTweens(CLayerHistory& history, const std::string& id);

}  // namespace corvane

#pragma once
// How the tween tags keep the layer history (the blocks a loaded game
// replays): a tween that ends records its final value as a property, an
// endless one records itself, and stopping endless tweens turns them back
// into the value they were left at.
#include <map>
#include <string>
#include <vector>

#include "display/display_object.h"
#include "script/script_block.h"

namespace corvane {

using CLayerHistory = std::map<std::string, std::vector<CScriptBlock>>;

// The properties a tween can move, in the names scripts use.
enum ETweenProperty : int {
  kTweenLeft,
  kTweenTop,
  kTweenAlpha,
  kTweenXScale,
  kTweenYScale,
  kTweenRotate,
};
// False for any other name.
bool TweenPropertyFromName(const std::string& name, ETweenProperty& out);

// The property as a script writes it (scales in percent, rounded).
int32_t ReadTweenProperty(const IDisplayObject& object, ETweenProperty property);
void WriteTweenProperty(IDisplayObject& object, ETweenProperty property, int32_t value);

// Writes name = value into the recorded lyprop of id, appending one when
// the history of id has none.
void MergeRecordedProperty(CLayerHistory& history, const std::string& id, const std::string& name,
                           const std::string& value, int32_t line);

// Removes every recorded lytween of id; returns their param values in order.
std::vector<std::string> RemoveRecordedTweens(CLayerHistory& history, const std::string& id);

}  // namespace corvane

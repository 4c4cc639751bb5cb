// Auto mode, command skip and control skip: switching them, their status
// variables and handlers, and the keys that switch them every frame.
#include "engine/play_mode.h"

#include "display/corvane_layer.h"
#include "engine/corvane.h"

namespace corvane {
namespace {

// Indexed by EEngineEvent, so the order must match that enum, and kEngineEventCount sets the size.
const char* const kEngineEventNames[kEngineEventCount] = {
    "automodein",  "automodeout", "commandskipin", "commandskipout", "controlskipin", "controlskipout",
    "hidein",      "hideout",     "backlogin",     "backlogout",     "dirchg",
};

}  // namespace

// Linear search that returns the EEngineEvent value for a listed name and -1 for any other name.
int32_t EngineEventFromName(const std::string& name) {
  for (int32_t i = 0; i < kEngineEventCount; ++i)
    if (name == kEngineEventNames[i]) return i;
  return -1;
}

// Out-of-range values give an empty string instead of reading past the table.
const char* EngineEventName(int32_t event) {
  return event >= 0 && event < kEngineEventCount ? kEngineEventNames[event] : "";
}

bool CCorvane::FireEngineEvent(EEngineEvent event) { return FireHandlerBlock(playModes.eventHandlers[event]); }

// Empty ids are skipped without a lookup.
void CCorvane::SetLayersVisible(const std::vector<std::string>& ids, bool visible) {
  for (const std::string& id : ids) {
    CCorvaneLayerPtr layer;
    if (id.empty() || graphics->Root()->FindLayer(id, layer)) continue;
    layer->SetVisible(visible);
  }
}

// forced starts auto mode even when it is not allowed. Starting while it is already on does
// nothing, so the status variable and the in event happen once per switch.
void CCorvane::StartAutoMode(bool forced) {
  if ((!playModes.autoAllowed && !forced) || playModes.autoOn) return;
  playModes.autoOn = true;
  // The indicator is chosen by the current message layer's name, and a layer with no entry shows
  // none.
  auto indicator = playModes.autoIndicators.find(waitSources.messages->CurrentName());
  if (indicator != playModes.autoIndicators.end()) SetLayersVisible({indicator->second}, true);
  variables->SetInt("s.status.automode", 1);
  FireEngineEvent(kEventAutoModeIn);
}

// Does nothing when auto mode is off, so the out event follows an in.
void CCorvane::StopAutoMode() {
  if (!playModes.autoOn) return;
  playModes.autoOn = false;
  auto indicator = playModes.autoIndicators.find(waitSources.messages->CurrentName());
  if (indicator != playModes.autoIndicators.end()) SetLayersVisible({indicator->second}, false);
  variables->SetInt("s.status.automode", 0);
  // The advance that auto mode scheduled in this click wait is void now.
  if (caret.state == kStateClickWait) caret.wakeTime = 0;
  FireEngineEvent(kEventAutoModeOut);
}

// Turning skip off is always accepted. Only turning it on checks skipAllowed, unless forced. An
// unchanged state returns early, so the variable and the event are not repeated.
void CCorvane::SetCommandSkip(bool on, bool forced) {
  if (on && !playModes.skipAllowed && !forced) return;
  if (playModes.commandSkip == on) return;
  playModes.commandSkip = on;
  variables->SetInt("s.status.commandskip", on ? 1 : 0);
  FireEngineEvent(on ? kEventCommandSkipIn : kEventCommandSkipOut);
}

// Follows the held key on every frame. When skipping is not allowed, control skip can still turn
// off but cannot turn on.
void CCorvane::SetControlSkip(bool on) {
  if (on && !playModes.skipAllowed) return;
  if (playModes.controlSkip == on) return;
  playModes.controlSkip = on;
  variables->SetInt("s.status.controlskip", on ? 1 : 0);
  FireEngineEvent(on ? kEventControlSkipIn : kEventControlSkipOut);
}

// Returns true when a key stopped a mode this frame, and control skip is then left as it was. Auto
// mode is checked first, and its stop role is 10 when stopByClick is set and 11 otherwise.
bool CCorvane::PlayModeKeys() {
  if (playModes.autoOn && IsRolePushed(playModes.AutoStopRole())) {
    StopAutoMode();
    return true;
  }
  if (playModes.commandSkip && IsRolePushed(kRoleSkipStop)) {
    SetCommandSkip(false, false);
    return true;
  }
  SetControlSkip(IsRoleHeld(kRoleControlSkip));
  return false;
}

}  // namespace corvane

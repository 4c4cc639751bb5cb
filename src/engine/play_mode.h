#pragma once
// The play-mode settings (auto mode, skipping, hiding, the right-click menu)
// and the handler blocks of the engine's own events. All of it returns to
// the defaults at every engine reset.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace corvane {

// Engine events that a seton tag can give a handler block.
enum EEngineEvent : int32_t {
  kEventAutoModeIn = 0,
  kEventAutoModeOut,
  kEventCommandSkipIn,
  kEventCommandSkipOut,
  kEventControlSkipIn,
  kEventControlSkipOut,
  kEventHideIn,
  kEventHideOut,
  kEventBacklogIn,
  kEventBacklogOut,
  kEventDirectionChange,
  kEngineEventCount,
};

// The event's name as it follows seton/delon ("automodein", ...); -1 when
// the name is not an engine event.
int32_t EngineEventFromName(const std::string& name);
const char* EngineEventName(int32_t event);

struct CPlayModes {
  // Auto mode: a click wait ends by itself s.automodewait ms after its text.
  bool autoAllowed = false;
  bool autoOn = false;
  // Role 10 stops auto mode when true, role 11 when false.
  bool stopByClick = true;
  bool stopByStop = true;
  // Effect channels whose playing holds back the auto advance.
  std::vector<std::string> syncChannels;
  // Indicator layer shown while auto mode is on, by message layer name.
  std::map<std::string, std::string> autoIndicators;

  bool skipAllowed = true;
  bool skipUnread = false;
  bool commandSkip = false;
  bool controlSkip = false;

  bool hideAllowed = false;
  std::vector<std::string> hideList;
  bool backlogAllowed = false;

  bool menuAllowed = false;
  std::string menuFile = "rclick.iet";
  bool menuRequest = false;
  bool hideRequest = false;
  bool backlogRequest = false;

  // Always 0 here: this platform has no screen rotation.
  int32_t direction = 0;
  int32_t previousDirection = 0;

  std::array<CScriptBlock, kEngineEventCount> eventHandlers;
  // Key code to handler block (setonpush).
  std::map<int32_t, CScriptBlock> keyHandlers;

  int32_t AutoStopRole() const { return stopByClick ? 10 : 11; }
};

}  // namespace corvane

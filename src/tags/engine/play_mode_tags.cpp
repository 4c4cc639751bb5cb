// Tags: automode, skip, hide, rclick, exec, caption. (direction and
// statusbar are accepted and ignored on this platform.)
#include <string>
#include <vector>

#include "tags/standard_tags.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {
namespace {

// Splits on every comma, with no trimming and no escapes. An empty list gives one empty item, and
// "a,,b" gives three items with an empty middle one. The last piece is taken when find returns
// npos, because substr then reads to the end.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// Switches are on unless written "0"; an absent allow means allowed.
bool Allowed(const CScriptBlock& b) { return b.Get("allow") != "0"; }

void AutoMode(CCorvane& engine, CScriptBlock& b, bool) {
  CPlayModes& modes = engine.PlayModes();
  // The indicator layer is kept for each message layer, keyed by the current one's name. A block
  // without layer removes only that entry.
  const std::string current = engine.WaitSources().messages->CurrentName();
  if (b.Has("layer"))
    modes.autoIndicators[current] = b.Get("layer");
  else
    modes.autoIndicators.erase(current);
  if (b.Has("stopbyclick")) modes.stopByClick = b.Flag("stopbyclick");
  if (b.Has("stopbystop")) modes.stopByStop = b.Flag("stopbystop");
  if (b.Has("syncse")) modes.syncChannels = SplitList(b.Get("syncse"));
  // allow is read on every automode tag, so a block that sets only stopbyclick still turns auto
  // mode back on. Turning it off also stops an auto mode that is already running.
  modes.autoAllowed = Allowed(b);
  if (!modes.autoAllowed) engine.StopAutoMode();
}

void Skip(CCorvane& engine, CScriptBlock& b, bool) {
  CPlayModes& modes = engine.PlayModes();
  modes.skipAllowed = Allowed(b);
  // Forbidding skip also ends any command skip or control skip already under way.
  if (!modes.skipAllowed) {
    engine.SetCommandSkip(false, false);
    engine.SetControlSkip(false);
  }
  if (b.Has("unread")) modes.skipUnread = b.Flag("unread");
}

void Hide(CCorvane& engine, CScriptBlock& b, bool) {
  CPlayModes& modes = engine.PlayModes();
  modes.hideAllowed = Allowed(b);
  if (b.Has("window")) modes.hideList = SplitList(b.Get("window"));
}

void RightClick(CCorvane& engine, CScriptBlock& b, bool) {
  CPlayModes& modes = engine.PlayModes();
  modes.menuAllowed = Allowed(b);
  if (b.Has("file")) modes.menuFile = b.Get("file");
}

// The request is taken by the waiting checks of the next click wait or stop;
// the script itself goes on at the next frame.
void Request(CCorvane& engine, bool& request) {
  request = true;
  // Waking at the current time makes the wait end at once. A time of 0 is raised to 1 because 0
  // means no wake-up time is set.
  engine.Caret().wakeTime = engine.Clock().Now();
  if (engine.Caret().wakeTime == 0) engine.Caret().wakeTime = 1;
  engine.SetState(kStateWaiting);
}

void Exec(CCorvane& engine, CScriptBlock& b, bool) {
  CPlayModes& modes = engine.PlayModes();
  const std::string& command = b.Get("command");
  if (command == "rclick") {
    Request(engine, modes.menuRequest);
  } else if (command == "hide") {
    Request(engine, modes.hideRequest);
  } else if (command == "backlog") {
    Request(engine, modes.backlogRequest);
  } else if (command == "automode") {
    engine.StartAutoMode(true);
  } else if (command == "skip") {
    // Toggles command skip from its present state.
    engine.SetCommandSkip(!modes.commandSkip, true);
  } else if (command == "fullscreen") {
    // With no window, fullscreen here and the caption tag do nothing.
    if (IEngineWindow* window = engine.Window()) window->ToggleFullScreen();
  }
}

void Caption(CCorvane& engine, CScriptBlock& b, bool) {
  if (IEngineWindow* window = engine.Window()) window->SetTitle(b.Get("data"));
}

}  // namespace

void RegisterPlayModeTags(CTagTable& table) {
  table.Register("automode", AutoMode);
  table.Register("skip", Skip);
  table.Register("hide", Hide);
  table.Register("rclick", RightClick);
  table.Register("exec", Exec);
  table.Register("caption", Caption);
}

}  // namespace corvane

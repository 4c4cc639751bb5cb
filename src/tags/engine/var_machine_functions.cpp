// var's clock and machine facts: the date, the screen, the window and the
// installed fonts.
#include "base/charset.h"
#include "base/clock.h"
#include "base/os_calls.h"
#include "engine/corvane.h"
#include "tags/engine/var_functions.h"

namespace corvane {
namespace {

void Date(CCorvane& engine, const CScriptBlock& b) {
  CCalendarTime now;
  if (os::LocalCalendarTime(engine.Clock().CalendarSeconds(), now)) return;
  CCorvaneVariables& vars = engine.Variables();
  const std::string& name = b.Get("name");
  vars.SetInt(name + ".year", now.year);
  vars.SetInt(name + ".month", now.month);
  vars.SetInt(name + ".day", now.day);
  vars.SetInt(name + ".hour", now.hour);
  vars.SetInt(name + ".minute", now.minute);
  vars.SetInt(name + ".second", now.second);
}

void UnixTime(CCorvane& engine, const CScriptBlock& b) {
  // Variables are 32-bit; the count wraps like the value it lands in.
  engine.Variables().SetInt(b.Get("name"), static_cast<int32_t>(engine.Clock().CalendarSeconds()));
}

void Os(CCorvane& engine, const CScriptBlock& b) {
  // Games were written against one platform and test for its name to
  // choose paths and features the engine offers everywhere.
  engine.Variables().SetString(b.Get("name"), "windows");
}

void ScreenWidth(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetInt(b.Get("name"), engine.Graphics().GameWidth());
}

void ScreenHeight(CCorvane& engine, const CScriptBlock& b) {
  engine.Variables().SetInt(b.Get("name"), engine.Graphics().GameHeight());
}

void FullScreen(CCorvane& engine, const CScriptBlock& b) {
  IEngineWindow* window = engine.Window();
  engine.Variables().SetInt(b.Get("name"), window && window->IsFullScreen() ? 1 : 0);
}

void GetFont(CCorvane& engine, const CScriptBlock& b) {
  std::vector<std::string> families;
  os::ListJapaneseFontFamilies(b.Flag("monospace"), families);
  // Vertical faces are the horizontal ones turned, named with '@' in front
  // as face names for vertical text are.
  const bool vertical = b.Flag("vertical");
  std::vector<std::string> names;
  for (const std::string& family : families) {
    std::string name = family;
    if (engine.Charset() == kCharsetShiftJis && Utf8ToCp932(family, name)) continue;  // not writable in the game's text
    names.push_back(vertical ? "@" + name : name);
  }
  SetVarArray(engine, b.Get("name"), names);
}

}  // namespace

void AddVarMachineFunctions(VarFunctionTable& table) {
  table["date"] = Date;
  table["unixtime"] = UnixTime;
  table["os"] = Os;
  table["screen_width"] = ScreenWidth;
  table["screen_height"] = ScreenHeight;
  table["fullscreen"] = FullScreen;
  table["get_font"] = GetFont;
}

}  // namespace corvane

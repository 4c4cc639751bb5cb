// Click waits, stops and timed waits. The message layers, sound and video
// that some waits watch come later; until then those conditions count as met.
#include "base/clock.h"
#include "base/parse_int.h"
#include "engine/corvane.h"

namespace corvane {
namespace {

void ClickWait(CCorvane& engine, CScriptBlock&, bool) { engine.SetState(kStateClickWait); }

void Stop(CCorvane& engine, CScriptBlock&, bool) { engine.SetState(kStateStopped); }

// Arms at most one wait on the caret, then sets the engine state. A sound id comes before a video
// id, which comes before the scenario number, and scenario values other than 0, 1 and 2 arm
// nothing. Input 2 drops the whole wait while skipping; input 1 makes it a click wait with no
// glyph.
void Wait(CCorvane& engine, CScriptBlock& b, bool) {
  int32_t input = Atoi32(b.Get("input"));
  if (input == 2 && engine.IsSkipping()) return;
  CCaret& caret = engine.Caret();
  if (b.Has("se")) {
    caret.waitSound = true;
    caret.waitSoundId = b.Get("se");
  } else if (b.Has("video")) {
    caret.waitVideo = true;
    caret.waitVideoId = b.Get("video");
  } else {
    switch (Atoi32(b.Get("scenario"))) {
      case 1:
        caret.waitText = true;
        break;
      case 2:
        caret.waitEffects = true;
        break;
      case 0: {
        int32_t ms = Atoi32(b.Get("time"));
        // A negative time counts as 0, so the wake time is never before now: time=250 gives Now()
        // + 250, and time=-5 gives Now().
        caret.wakeTime = engine.Clock().Now() + static_cast<uint64_t>(ms > 0 ? ms : 0);
        break;
      }
      default:
        break;
    }
  }
  if (input == 1) {
    caret.noGlyph = true;
    engine.SetState(kStateClickWait);
  } else {
    engine.SetState(kStateWaiting);
  }
}

void AutoSave(CCorvane& engine, CScriptBlock& b, bool) {
  const std::string& allow = b.Get("allow");
  // Only the exact strings 0, 1 and 2 change the mode, with allow[0] - '0' giving 0 to 2; anything
  // else, such as 3 or 01, leaves it unchanged.
  if (allow == "0" || allow == "1" || allow == "2") engine.SetAutoSaveMode(allow[0] - '0');
}

}  // namespace

void RegisterWaitTags(CTagTable& table) {
  table.Register("@", ClickWait);
  table.Register("stop", Stop);
  table.Register("wait", Wait);
  table.Register("autosave", AutoSave);
}

}  // namespace corvane

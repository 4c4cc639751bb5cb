// Click waits, stops and the wait tag. What the waits watch (text, effects,
// sound, video) is asked through the engine's wait sources, whose stand-ins
// count as finished until the subsystems land.
#include "tags/standard_tags.h"
#include "base/clock.h"
#include "base/parse_int.h"
#include "engine/corvane.h"

namespace corvane {
namespace {

// The current message layer's "in" effects; none while skipping.
void RunInEffects(CCorvane& engine) {
  engine.WaitSources().messages->RunEffects(kEffectIn, engine.IsSkipping());
}

void ClickWait(CCorvane& engine, CScriptBlock&, bool) {
  RunInEffects(engine);
  engine.SetState(kStateClickWait);
}

void Stop(CCorvane& engine, CScriptBlock&, bool) {
  RunInEffects(engine);
  engine.SetState(kStateStopped);
  if (engine.PlayModes().stopByStop) engine.StopAutoMode();
}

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
        RunInEffects(engine);
        break;
      case 2:
        caret.waitEffects = true;
        break;
      case 0: {
        // A negative time waits no time at all, not 49 days.
        int32_t ms = Atoi32(b.Get("time"));
        caret.wakeTime = engine.Clock().Now() + static_cast<uint64_t>(ms > 0 ? ms : 0);
        if (caret.wakeTime == 0) caret.wakeTime = 1;  // 0 would mean "no wake-up time"
        RunInEffects(engine);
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

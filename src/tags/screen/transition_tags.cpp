// Tags: trans, flip, takess, savess, reset.
#include <memory>

#include "tags/standard_tags.h"
#include "base/file_system.h"
#include "base/parse_int.h"
#include "base/path.h"
#include "screen/transition_screenshot_name.h"
#include "screen/transition_screenshot_scaler.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"
#include "graphics/png.h"
#include "render/software_surface.h"
#include "tags/screen/screen_messages.h"

namespace corvane {
namespace {

// The reset shows the new game through black fading out over a second.
constexpr int32_t kResetFadeTime = 1000;
// The PNG buffer starts at this size and grows as needed.
constexpr size_t kScreenshotBuffer = 102400;

// The state a transition put the interpreter in. A click or the tween's
// completion restores the state from before the transition, but only while
// the interpreter is still in the transition's own state: restoring any
// other would end an unrelated wait.
std::function<void()> RestoreWhenStill(CCorvane& engine, int32_t state) {
  return [&engine, state] {
    if (engine.State() == state) engine.RestoreState();
  };
}

void Trans(CCorvane& engine, CScriptBlock& b, bool) {
  const std::string& type = b.Get("type");
  CGraphicsCore& graphics = engine.Graphics();
  if (type == "0") {
    graphics.EndTransition();
    engine.Caret().wakeTime = engine.Clock().Now();
    if (engine.Caret().wakeTime == 0) engine.Caret().wakeTime = 1;
    engine.SetState(kStateWaiting);
    return;
  }
  if (type != "1" && type != "2") return;
  const int32_t time = Atoi32(b.Get("time"));
  // input "0" never lets the player skip, "2" only while skipping is on.
  const std::string& input = b.Get("input");
  const bool waitOnly = input == "0" || (input == "2" && !engine.IsSkipping());

  std::function<void()> onEnded =
      waitOnly ? std::function<void()>() : RestoreWhenStill(engine, kStateTransition);
  if (type == "1") {
    graphics.StartCrossFade(time, std::move(onEnded));
  } else {
    std::shared_ptr<ISurface> image = graphics.LoadPicture(b.Get("rule"));
    if (!image) {
      engine.Log(1, kRuleImageUnreadable, engine.CurrentFile().c_str(), b.line);
      return;
    }
    if (image->GetFormat() != kPixelFormat8) {
      engine.Log(1, kRuleImageNotGrey, engine.CurrentFile().c_str(), b.line);
      return;
    }
    if (graphics.StartRuleWipe(*image, Atoi32(b.Get("vague")), time, std::move(onEnded))) return;
  }

  if (waitOnly) {
    // A plain wait on this very transition: however it ends (its tween, a
    // flip from a handler), the wait ends with it, and a later transition
    // does not hold it.
    const uint64_t serial = graphics.TransitionSerial();
    CGraphicsCore* core = &graphics;
    engine.Caret().waitWhile.push_back(
        [core, serial] { return core->IsTransitionRunning() && core->TransitionSerial() == serial; });
    engine.SetState(kStateWaiting);
  } else {
    engine.SetState(kStateTransition);
  }
}

void Flip(CCorvane& engine, CScriptBlock&, bool) { engine.Graphics().EndTransition(); }

void TakeScreenshot(CCorvane& engine, CScriptBlock&, bool) { engine.Graphics().TakeScreenshot(); }

void SaveScreenshot(CCorvane& engine, CScriptBlock& b, bool) {
  CGraphicsCore& graphics = engine.Graphics();
  ISurface& shot = graphics.Screenshot();
  if (shot.GetWidth() <= 0 || shot.GetHeight() <= 0) return;
  std::string name;
  if (ScreenshotFileName(b.Get("file"), engine.Charset(), name)) return;
  const int32_t width = b.Has("width") ? Atoi32(b.Get("width")) : graphics.GameWidth();
  const int32_t height = b.Has("height") ? Atoi32(b.Get("height")) : graphics.GameHeight();
  if (!IsScreenshotSide(width) || !IsScreenshotSide(height)) return;
  const CRect area = graphics.ScreenshotGameArea();
  if (area.GetWidth() <= 0 || area.GetHeight() <= 0) return;

  CSurface scaled;
  if (scaled.Init(width, height, kPixelFormatRgb, 0)) return;
  if (ScaleScreenshot(shot, area, scaled, width, height)) return;
  std::string png;
  png.reserve(kScreenshotBuffer);
  CPng writer;
  scaled.Lock();
  const bool failed = writer.Save(scaled, png, -1);
  scaled.Unlock();
  if (failed) return;
  const std::string& folder = engine.SaveFiles().Folder();
  const std::string path = NativePathForWriting(folder.empty() ? GameDataFolder() : folder, name, engine.Charset());
  // A file that cannot be written is skipped without a message.
  if (WriteFileAtomically(path, png)) return;
  // The next load of that picture must read the new file, by either name.
  graphics.Surfaces().Forget(name);
  graphics.Surfaces().Forget(b.Get("file"));
}

void Reset(CCorvane& engine, CScriptBlock&, bool) {
  engine.SaveSystemData(true);
  if (engine.Reset()) return;
  CGraphicsCore& graphics = engine.Graphics();
  engine.SetState(kStateTransition);
  graphics.StartFadeFromBlack(kResetFadeTime, RestoreWhenStill(engine, kStateTransition));
}

}  // namespace

void RegisterTransitionTags(CTagTable& table) {
  table.Register("trans", Trans);
  table.DeclareLookAhead("trans", {{"rule"}, ETagFlow::kNext});
  table.Register("flip", Flip);
  table.Register("takess", TakeScreenshot);
  table.Register("savess", SaveScreenshot);
  table.Register("reset", Reset);
}

}  // namespace corvane

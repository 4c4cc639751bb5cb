// The checks the frame update makes while the interpreter is not running
// blocks: the user commands of click waits and stops (key handlers, the
// right-click menu, hiding, the backlog, mode keys, the debug reload), the
// end of each kind of wait, and the states of transitions, hidden messages,
// the backlog, video and HTTP.
#include "base/parse_int.h"
#include "display/corvane_layer.h"
#include "engine/corvane.h"
#include "vars/dynamic_variables.h"

namespace corvane {
namespace {

// Caption and text of the message box DebugReload shows, passed through GameCharsetFormat first.
constexpr const char* kReloadCaption = "デバッグ";
constexpr const char* kReloadText =
    "読み込み済みのスクリプトを全て破棄し、\n現在のスクリプトを再読み込みしました。\n"
    "スクリプトを編集した場合は、\n実行位置がずれることによって、\n異常な動作になることがあります。";

// The menu script may be named with or without the .iet extension; either means the caret is
// already in the menu.
bool IsMenuFile(const std::string& current, const std::string& menuFile) {
  return current == menuFile || current == menuFile + ".iet";
}

}  // namespace

// Runs in each frame in which the interpreter is waiting. Stop keeps waiting this frame; Continue
// lets the interpreter run again. The order is user commands (not for kStateWaiting), then the
// click advance, then the timer, then the text, effect, sound or video condition.
CCorvane::ECheck CCorvane::WaitingChecks() {
  if (caret.state != kStateWaiting) {
    // A timed or conditional wait ignores the user's commands; click waits
    // and stops take them.
    const int32_t before = caret.state;
    // State and call depth are recorded so that a command that jumped, called or changed state
    // ends the checks here; the later checks would otherwise judge a wait that no longer applies.
    const size_t depth = callStack.size();
    if (UserCommands() == ECheck::Stop) return ECheck::Stop;
    if (caret.state != before || callStack.size() != depth) return ECheck::Continue;
  }
  if (caret.state == kStateClickWait) {
    if (ClickWaitCheck() == ECheck::Continue) return ECheck::Continue;
  }
  if (caret.state == kStateStopped) runToLine = 0;

  // wakeTime 0 means no timer, and a timer expires only once frameTime has strictly passed it. In
  // auto mode the timer is held while any sync channel still plays, so the text waits for the
  // voice.
  if (caret.wakeTime != 0 && caret.wakeTime < frameTime) {
    bool heldBySound = false;
    if (playModes.autoOn)
      for (const std::string& channel : playModes.syncChannels)
        if (waitSources.sound->IsChannelPlaying(channel)) heldBySound = true;
    if (!heldBySound) {
      caret.ClearWaits();
      PostJumpCleanup();
      SetState(kStateRunning);
      return ECheck::Continue;
    }
  }
  return WaitConditions();
}

// Pressed handlers are copied out first and fired afterwards, because a handler can change
// keyHandlers under the loop. A handler that fails stops the checks.
CCorvane::ECheck CCorvane::UserCommands() {
  // Key handlers (setonpush). The map may change under a handler.
  std::vector<std::pair<int32_t, CScriptBlock>> pushed;
  for (const auto& [key, block] : playModes.keyHandlers)
    if (input->isDownEdge(key)) pushed.emplace_back(key, block);
  for (const auto& [key, block] : pushed)
    if (!FireHandlerBlock(block)) return ECheck::Stop;

  // previousDirection is updated before the event fires, so a direction change raises the event
  // only once.
  if (playModes.direction != playModes.previousDirection) {
    variables->SetInt("s.status.screendirection", playModes.direction);
    variables->SetInt("s.status.screendirectionprevious", playModes.previousDirection);
    playModes.previousDirection = playModes.direction;
    if (!FireEngineEvent(kEventDirectionChange)) return ECheck::Continue;
  }

  // As in WaitingChecks, a menu call or leave moves the caret or the depth, and the hide, backlog
  // and mode keys must then not act on the old position.
  const size_t depth = callStack.size();
  const std::string file = caret.file;
  const int32_t index = caret.index;
  if (MenuCommand() == ECheck::Stop) return ECheck::Stop;
  if (callStack.size() != depth || caret.file != file || caret.index != index) return ECheck::Continue;
  if (!insideMenu) {
    if (HideCommand() == ECheck::Stop) return ECheck::Stop;
    if (BacklogCommand() == ECheck::Stop) return ECheck::Stop;
  }
  // Starting auto or skip mode ends this frame's checks with Stop.
  if (IsRolePushed(kRoleAutoStart)) {
    StartAutoMode(false);
    return ECheck::Stop;
  }
  if (IsRolePushed(kRoleSkipStart)) {
    SetCommandSkip(true, false);
    return ECheck::Stop;
  }
  // The F5 reload works only while the logger's mode is non-zero.
  if (logger.Mode() != 0 && input->isDownEdge(kKeyF5)) DebugReload();
  return ECheck::Continue;
}

// Opens or leaves the menu. menuRequest does the same as the key, even where the key is not
// allowed, and is cleared once used.
CCorvane::ECheck CCorvane::MenuCommand() {
  if (insideMenu) {
    if (!IsRolePushed(kRoleMenuLeave) && !playModes.menuRequest) return ECheck::Continue;
    playModes.menuRequest = false;
    // Unwinds the calls made inside the menu; the loop ends when menuNesting reaches 0 or Return
    // returns true.
    while (menuNesting != 0 && !Return()) {
    }
    // The menu's "leave" section ends with a return that resumes the wait.
    Jump(playModes.menuFile, "leave");
    return ECheck::Continue;
  }
  if (!(playModes.menuAllowed && IsRolePushed(kRoleMenuOpen)) && !playModes.menuRequest) return ECheck::Continue;
  playModes.menuRequest = false;
  // A request made while already in the menu file is consumed and does nothing.
  if (IsMenuFile(caret.file, playModes.menuFile)) return ECheck::Continue;
  // Only a menu that really opened counts: a missing menu file must not
  // leave the interpreter believing it is inside the menu.
  if (Call(playModes.menuFile, "")) return ECheck::Continue;
  insideMenu = true;
  menuNesting = 0;
  return ECheck::Continue;
}

// Switches to kStateHidden, hides the message layers and hideList and runs the hide effects; the
// kStateHidden case of StateCheck reverses these steps on the show key.
CCorvane::ECheck CCorvane::HideCommand() {
  if (!(playModes.hideAllowed && IsRolePushed(kRoleHide)) && !playModes.hideRequest) return ECheck::Continue;
  playModes.hideRequest = false;
  SetState(kStateHidden);
  waitSources.messages->SetMessagesVisible(false);
  SetLayersVisible(playModes.hideList, false);
  waitSources.messages->RunEffects(kEffectHide, IsSkipping());
  return ECheck::Stop;
}

CCorvane::ECheck CCorvane::BacklogCommand() {
  if (!(playModes.backlogAllowed && IsRolePushed(kRoleBacklogOpen)) && !playModes.backlogRequest)
    return ECheck::Continue;
  playModes.backlogRequest = false;
  IBacklogView& backlog = *waitSources.backlog;
  // A refused open consumes the request and leaves the state as it was.
  if (backlog.Open()) return ECheck::Stop;
  SetState(kStateBacklog);
  waitSources.messages->SetMessagesVisible(false);
  // Reveal comes after hiding all message layers because the backlog's own layer may be one of
  // them.
  backlog.Reveal();
  SetLayersVisible(backlog.HiddenLayers(), false);
  waitSources.messages->RunEffects(kEffectHide, IsSkipping());
  std::string extra = backlog.ExtraLayer();
  // Shown last so it stays visible even if it is also among the hidden layers.
  if (!extra.empty()) SetLayersVisible({extra}, true);
  return ECheck::Stop;
}

// Reloads each file on the call stack as well as the current one, so that returns land in the
// fresh copies. The carets keep their indexes, which may point elsewhere in an edited script.
void CCorvane::DebugReload() {
  scripts.Clear();
  for (CCaret& stacked : callStack) {
    std::string name = stacked.file;
    if (!name.empty()) LoadScript(name);
  }
  std::string name = caret.file;
  if (!name.empty()) LoadScript(name);
  if (window) window->ShowMessage(GameCharsetFormat(kReloadCaption), GameCharsetFormat(kReloadText));
}

// The advance key or skipping first completes the text, and a later press or skipping frame
// releases the wait. Once the text is complete the glyph shows, and in auto mode a timer of
// s.automodewait ms is armed once, a negative delay counting as 0.
CCorvane::ECheck CCorvane::ClickWaitCheck() {
  IMessageLayerState& messages = *waitSources.messages;
  if (IsRolePushed(kRoleAdvance) || IsSkipping()) {
    if (messages.IsTextComplete()) {
      caret.wakeTime = 0;
      PostJumpCleanup();
      SetState(kStateRunning);
      return ECheck::Continue;
    }
    messages.ShowRestOfText();
    SetClickSkipped();
  }
  if (messages.IsTextComplete()) {
    ShowClickGlyph();
    if (caret.wakeTime == 0 && playModes.autoOn) {
      int32_t delay = variables->GetInt("s.automodewait");
      caret.wakeTime = frameTime + static_cast<uint64_t>(delay > 0 ? delay : 0);
      // A computed 0 (frameTime 0 and delay 0) would read as no timer, so it becomes 1.
      if (caret.wakeTime == 0) caret.wakeTime = 1;
    }
  }
  return ECheck::Stop;
}

void CCorvane::ShowClickGlyph() {
  if (caret.noGlyph) return;
  // Before a new page the page glyph shows instead of the line glyph.
  // Queued blocks (the page break an overflowing text queued) run first.
  bool page;
  // Pending blocks run before the script's next block, so the first of them decides.
  if (!caret.pending.empty()) {
    page = caret.pending.front().name == "rp";
  } else {
    const CScriptFile* file = caret.file.empty() ? nullptr : scripts.Find(caret.file);
    // A missing file or an index past the end of the file counts as no page break.
    page = file && caret.index >= 0 && static_cast<size_t>(caret.index) < file->blocks.size() &&
           file->blocks[static_cast<size_t>(caret.index)].name == "rp";
  }
  waitSources.messages->ShowClickGlyph(page);
}

// Only the first set condition is checked, in the order text, effects, sound, video. With none
// set, Stop is returned and only the timer or a click can end the wait.
CCorvane::ECheck CCorvane::WaitConditions() {
  bool met;
  if (caret.waitText) {
    met = waitSources.messages->IsTextComplete();
  } else if (caret.waitEffects) {
    met = waitSources.messages->AreEffectsFinished();
  } else if (caret.waitSound) {
    met = !waitSources.sound->IsChannelPlaying(caret.waitSoundId);
  } else if (caret.waitVideo) {
    CCorvaneLayerPtr layer;
    // layer is dereferenced only when FindLayer returns false; an empty id or a true result from
    // FindLayer ends the wait.
    met = caret.waitVideoId.empty() || graphics->Root()->FindLayer(caret.waitVideoId, layer) ||
          !layer->IsMoviePlaying();
  } else {
    return ECheck::Stop;
  }
  if (!met) return ECheck::Stop;
  caret.ClearWaits();
  SetState(kStateRunning);
  return ECheck::Continue;
}

void CCorvane::SetClickSkipped() { variables->SetInt("s.clickskip", 1); }

CCorvane::ECheck CCorvane::StateCheck() {
  switch (caret.state) {
    case kStateTransition:
      // Without advance or skipping the transition keeps running; otherwise it is forced to its
      // end.
      if (!IsRolePushed(kRoleAdvance) && !IsSkipping()) return ECheck::Stop;
      // Finishing the transition restores the state the transition began in.
      graphics->FinishTransition();
      SetClickSkipped();
      // If finishing left the state unchanged the wait goes on; otherwise the interpreter runs in
      // this same frame.
      return caret.state == kStateTransition ? ECheck::Stop : ECheck::Continue;
    case kStateHidden:
      if (IsRolePushed(kRoleShow)) {
        RestoreState();
        waitSources.messages->SetMessagesVisible(true);
        SetLayersVisible(playModes.hideList, true);
        waitSources.messages->RunEffects(kEffectShow, IsSkipping());
      }
      return ECheck::Stop;
    case kStateBacklog: {
      IBacklogView& backlog = *waitSources.backlog;
      const bool older = IsRolePushed(kRoleBacklogOlder);
      const bool newer = IsRolePushed(kRoleBacklogNewer);
      // Pressing newer while the newest page is shown closes the backlog, like the close key.
      if (IsRolePushed(kRoleBacklogClose) || (newer && backlog.IsNewestShown())) {
        RestoreState();
        waitSources.messages->SetMessagesVisible(true);
        SetLayersVisible(backlog.HiddenLayers(), true);
        waitSources.messages->RunEffects(kEffectShow, IsSkipping());
        std::string extra = backlog.ExtraLayer();
        if (!extra.empty()) SetLayersVisible({extra}, false);
        backlog.Close();
      } else if (older) {
        backlog.Older();
      } else if (newer) {
        backlog.Newer();
      }
      return ECheck::Stop;
    }
    case kStateVideo: {
      IVideoPlayback& video = *waitSources.video;
      // A movie that ended by itself is not also skipped in the same frame:
      // the state must be restored only once.
      if (!video.IsPlaying()) {
        RestoreState();
        return ECheck::Stop;
      }
      // Mode 1 ends on advance or skipping, mode 2 only on the menu key, and mode 0 never.
      const int32_t mode = video.SkipMode();
      if ((mode == 1 && (IsRolePushed(kRoleAdvance) || IsSkipping())) ||
          (mode == 2 && IsRolePushed(kRoleMenuOpen))) {
        video.Stop();
        RestoreState();
        SetClickSkipped();
      }
      return ECheck::Stop;
    }
    case kStateHttp:
      // Polled every frame; the state is restored in the frame the request is done.
      if (waitSources.http->Update()) RestoreState();
      return ECheck::Stop;
    default:
      return ECheck::Stop;
  }
}

}  // namespace corvane

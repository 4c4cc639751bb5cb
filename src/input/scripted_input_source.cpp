/*
 * Plays back parsed input events as an IInputSource for headless runs. The constructor sorts the
 * events by frame. Each BeginFrame first releases the keys due by that frame, then applies every
 * event up to and including it, advancing next so each event is applied once. Key state lives in
 * down, which IsKeyDown reports, while typed keys, text and wheel notches go straight into the
 * CInput passed in.
 */
#include "input/scripted_input_source.h"

#include <algorithm>

namespace corvane {
namespace {

void PushKey(CInput& input, int32_t key) {
  CTextInputEvent typed;
  typed.key = key;
  input.PushTextEvent(std::move(typed));
}

}  // namespace

CScriptedInputSource::CScriptedInputSource(std::vector<CInputEvent> events, int32_t clientWidth,
                                           int32_t clientHeight)
    : events(std::move(events)), width(clientWidth), height(clientHeight) {
  std::stable_sort(this->events.begin(), this->events.end(),
                   [](const CInputEvent& l, const CInputEvent& r) { return l.frame < r.frame; });
}

bool CScriptedInputSource::IsKeyDown(int32_t key) {
  return key >= 0 && key < kKeyCodeCount && down[static_cast<size_t>(key)];
}

void CScriptedInputSource::Press(int32_t key, uint64_t releaseFrame) {
  if (key < 0 || key >= kKeyCodeCount) return;
  down[static_cast<size_t>(key)] = true;
  // A release frame of 0 means the key stays down until an up event.
  if (releaseFrame != 0) releases.push_back({releaseFrame, key});
}

void CScriptedInputSource::BeginFrame(uint64_t frame, CInput& input) {
  // The partition moves due releases, those at or before the current frame, to the back, where
  // they are applied and erased.
  auto due = std::stable_partition(releases.begin(), releases.end(),
                                   [frame](const CRelease& r) { return r.frame > frame; });
  for (auto it = due; it != releases.end(); ++it) down[static_cast<size_t>(it->key)] = false;
  releases.erase(due, releases.end());

  for (; next < events.size() && events[next].frame <= frame; ++next) {
    const CInputEvent& e = events[next];
    switch (e.action) {
      case EInputAction::Click:
        pointer = CPoint(e.x, e.y);
        // Clicks and key events release on the next frame, so the press lasts one frame: a click
        // at frame 5 is released at the start of BeginFrame(6).
        Press(kKeyLeftButton, frame + 1);
        break;
      case EInputAction::RightClick:
        pointer = CPoint(e.x, e.y);
        Press(kKeyRightButton, frame + 1);
        break;
      case EInputAction::Move:
        pointer = CPoint(e.x, e.y);
        break;
      case EInputAction::Down:
        Press(e.key, 0);
        PushKey(input, e.key);
        break;
      case EInputAction::Up:
        if (e.key >= 0 && e.key < kKeyCodeCount) down[static_cast<size_t>(e.key)] = false;
        break;
      case EInputAction::Key:
        Press(e.key, frame + 1);
        PushKey(input, e.key);
        break;
      case EInputAction::Wheel:
        // Only the sign of the step matters: one notch is marked whatever its size, and 0 is
        // ignored.
        if (e.wheel != 0) input.Wheel(e.wheel > 0);
        break;
      case EInputAction::Text:
      case EInputAction::Compose: {
        CTextInputEvent typed;
        typed.kind = e.action == EInputAction::Text ? CTextInputEvent::EKind::Text : CTextInputEvent::EKind::Compose;
        typed.text = e.text;
        input.PushTextEvent(std::move(typed));
        break;
      }
      case EInputAction::Candidates: {
        CTextInputEvent typed;
        typed.kind = CTextInputEvent::EKind::Candidates;
        typed.candidates = e.candidates;
        typed.selected = e.selected;
        input.PushTextEvent(std::move(typed));
        break;
      }
    }
  }
}

}  // namespace corvane

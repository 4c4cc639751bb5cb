/*
 * Runs the main loop and routes window events. Create opens the window and fits the logical
 * screen. Run pumps events, then paces, updates and maybe draws each frame until a close, the
 * client's end or the frame limit. The event handlers turn keys, text and wheel notches into input
 * events, or in screen-saver mode end the run on any activity. Refit recomputes the screen fit
 * from the client size and passes it on to the input and the renderer when they are set.
 */
#include "app/main_window.h"

#include "input/input.h"

namespace corvane {
namespace {

// Pressed with Alt, this key closes the window.
constexpr int32_t kKeyCodeF4 = 115;
// Only a delta of exactly one notch either way turns the wheel; any other delta is ignored.
constexpr int32_t kWheelNotch = 120;

}  // namespace

CMainWindow::CMainWindow(IWindow& window, IFramePacer& pacer, const CMainWindowSettings& settings)
    : window(window), pacer(pacer), settings(settings) {}

bool CMainWindow::Create(const CWindowRequest& request, bool softwareRenderer, IMessageBox& messages) {
  // As with this method, true from the window's Create means failure.
  if (window.Create(request)) return true;
  knownWidth = window.GetClientWidth();
  knownHeight = window.GetClientHeight();
  // A logical size of 0 x 0 means the first client size becomes the logical screen.
  if (settings.logicalWidth == 0 && settings.logicalHeight == 0) {
    settings.logicalWidth = knownWidth;
    settings.logicalHeight = knownHeight;
  }
  if (softwareRenderer) {
    // A desktop-sized request (0 x 0) gets what the desktop has by definition.
    const bool desktopSized = request.clientWidth == 0 && request.clientHeight == 0;
    // The software renderer needs exactly the client size asked for. Any other size shows the
    // resolution message, destroys the window and fails Create. A size that matches is locked
    // against resizing.
    if (!desktopSized && (knownWidth != request.clientWidth || knownHeight != request.clientHeight)) {
      messages.Show("", kResolutionMessage, EMessageBoxKind::kPlain, &window);
      window.Destroy();
      return true;
    }
    window.SetStyle(LockWindowSize(window.GetStyle()));
  }
  Refit();
  return false;
}

uint64_t CMainWindow::Run(IFrameClient& client, uint64_t maxFrames) {
  uint64_t frames = 0;
  for (;;) {
    window.PumpEvents(*this);
    // The termination callback is checked before pacing, so a requested stop ends the loop before
    // another frame runs.
    if (terminationRequested && terminationRequested()) destroyPosted = true;
    if (destroyPosted) break;
    pacer.Pace();
    client.UpdateFrame(pacer.FrameTime());
    // A client that ends in this frame still draws and counts it; the loop stops at the next pass.
    if (client.HasEnded()) destroyPosted = true;
    // The skip state is given to the pacer after the update, so the next Pace uses it.
    pacer.SetFast(client.IsSkipping());
    if (pacer.ShouldDraw()) client.DrawFrame();
    ++frames;
    // A maxFrames of 0 means no limit. frames counts updated frames, drawn or not.
    if (maxFrames != 0 && frames >= maxFrames) destroyPosted = true;
  }
  client.OnDestroy(client.HasEnded());
  return frames;
}

void CMainWindow::ToggleFullScreen() {
  if (IsSoftware()) return;
  window.SetFullScreen(!window.IsFullScreen());
  knownWidth = window.GetClientWidth();
  knownHeight = window.GetClientHeight();
  Refit();
}

void CMainWindow::Refit() {
  int32_t width = window.GetClientWidth();
  int32_t height = window.GetClientHeight();
  if (renderer) {
    // Only a renderer that is not the software one follows the client size. The fit then uses the
    // renderer's own size.
    if (!renderer->IsSoftware()) renderer->ResizeClient(width, height);
    width = renderer->GetWidth();
    height = renderer->GetHeight();
  }
  // A minimised window has no size; the last fit stays until it comes back.
  if (ComputeScreenFit(width, height, settings.logicalWidth, settings.logicalHeight, settings.sideCut, fit)) return;
  // The scale must be positive to be inverted; the input gets 1 / scale together with the offsets.
  if (input && fit.scale > 0.0f) input->SetScreenFit(1.0f / fit.scale, fit.offsetX, fit.offsetY);
  if (renderer) renderer->SetScreenFit(fit);
}

void CMainWindow::OnCloseRequest() { PostDestroy(); }

void CMainWindow::OnClientResized(int32_t width, int32_t height) {
  // The aspect correction applies only to a resizable window that is not full screen. heightDriven
  // is carried from one correction to the next.
  if (settings.fixedAspectRatio && !window.IsFullScreen() && window.GetStyle() == EWindowStyle::kResizable) {
    CAspectResize corrected =
        CorrectAspectResize(knownWidth, knownHeight, width, height, window.GetAspectRatio(), heightDriven);
    heightDriven = corrected.heightDriven;
    if (corrected.width != width || corrected.height != height) {
      window.SetClientSize(corrected.width, corrected.height);
      width = corrected.width;
      height = corrected.height;
    }
  }
  // The known size is kept as the basis of the next aspect correction.
  knownWidth = width;
  knownHeight = height;
  Refit();
}

void CMainWindow::OnMaximized() {
  if (!window.IsFullScreen()) ToggleFullScreen();
}

void CMainWindow::OnKeyDown(int32_t key, bool alt) {
  if (settings.screenSaver) {
    PostDestroy();
    return;
  }
  // A key without Alt goes to the input as a typed key. With Alt only Enter and the F4 value act,
  // and the key is not passed on.
  if (!alt) {
    PushTyped(CTextInputEvent::EKind::Key, key, {});
    return;
  }
  if (key == kKeyEnter) ToggleFullScreen();
  if (key == kKeyCodeF4) PostDestroy();
}

void CMainWindow::PushTyped(CTextInputEvent::EKind kind, int32_t key, const std::string& text) {
  if (!input || key < 0) return;
  CTextInputEvent event;
  event.kind = kind;
  event.key = key;
  event.text = text;
  input->PushTextEvent(std::move(event));
}

void CMainWindow::OnKeyRepeat(int32_t key) {
  if (!settings.screenSaver) PushTyped(CTextInputEvent::EKind::Key, key, {});
}

void CMainWindow::OnTextInput(const std::string& utf8) {
  if (!settings.screenSaver) PushTyped(CTextInputEvent::EKind::Text, 0, utf8);
}

void CMainWindow::OnTextEditing(const std::string& utf8) {
  if (!settings.screenSaver) PushTyped(CTextInputEvent::EKind::Compose, 0, utf8);
}

void CMainWindow::OnMouseButtonDown(int32_t button) {
  if (settings.screenSaver) PostDestroy();
}

void CMainWindow::OnMouseMove(int32_t x, int32_t y) {
  if (!settings.screenSaver) return;
  // The first move records the pointer, and any later move elsewhere ends the run. A first move at
  // (0, 0) is not recorded, so the next move records again.
  if (firstPointerX == 0 && firstPointerY == 0) {
    firstPointerX = x;
    firstPointerY = y;
  } else if (x != firstPointerX || y != firstPointerY) {
    PostDestroy();
  }
}

void CMainWindow::OnWheel(int32_t delta) {
  if (settings.screenSaver) {
    PostDestroy();
    return;
  }
  if (!input) return;
  if (delta == kWheelNotch) input->Wheel(true);
  if (delta == -kWheelNotch) input->Wheel(false);
}

}  // namespace corvane

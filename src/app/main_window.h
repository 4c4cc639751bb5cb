#pragma once
// The main window's behaviour on top of any window backend: creation with
// the size checks of the software renderer, the frame loop with its pacer,
// full screen, fixed-aspect resizing, the screen fit, the screen-saver mode,
// and the one destroy path that every way of ending the program goes through.
#include <cstdint>
#include <functional>
#include <string>

#include "app/frame_pacer.h"
#include "app/message_box.h"
#include "app/screen_fit.h"
#include "app/window.h"
#include "app/window_renderer.h"
#include "input/text_input_event.h"

namespace corvane {

class CInput;

// The game behind the window, called once per frame.
class IFrameClient {
 public:
  virtual ~IFrameClient() = default;
  // Tweens, input and the interpreter, with the paced frame time.
  virtual void UpdateFrame(uint64_t now) = 0;
  virtual void DrawFrame() = 0;
  // The script has ended (interpreter state 12).
  virtual bool HasEnded() = 0;
  virtual bool IsSkipping() = 0;
  // The window is going away. Unless the script ended by itself, this is
  // where the closing save runs.
  virtual void OnDestroy(bool ended) = 0;
};

struct CMainWindowSettings {
  // The logical screen; 0 x 0 takes the size the window got.
  int32_t logicalWidth = 800;
  int32_t logicalHeight = 600;
  bool sideCut = false;
  bool fixedAspectRatio = false;
  bool screenSaver = false;
};

// Shown when the software renderer cannot have the client size it asked for.
inline constexpr const char* kResolutionMessage = "デスクトップ解像度が不足しているため起動できません。";

class CMainWindow : public IWindowEvents {
 public:
  CMainWindow(IWindow& window, IFramePacer& pacer, const CMainWindowSettings& settings);

  // Creates the native window (with the fit-to-desktop retry). With the
  // software renderer the client size must be exactly the one requested
  // (else the resolution message is shown and creation fails) and the
  // window loses its sizing border. Returns true on failure.
  bool Create(const CWindowRequest& request, bool softwareRenderer, IMessageBox& messages);

  // May be set once the renderer and the input object exist; both are optional.
  void SetRenderer(IWindowRenderer* value) { renderer = value; }
  void SetInput(CInput* value) { input = value; }
  // Polled once per frame; true ends the program through the destroy path
  // (SIGTERM and SIGINT).
  void SetTerminationCheck(std::function<bool()> check) { terminationRequested = std::move(check); }

  // Runs frames until the window is destroyed, or for maxFrames frames when
  // that is not 0. Returns the number of frames run.
  uint64_t Run(IFrameClient& client, uint64_t maxFrames = 0);

  // Switches between the window and full screen (ignored with the software
  // renderer), then refits.
  void ToggleFullScreen();
  // Recomputes the screen fit for the current client size.
  void Refit();
  // Ends the program at the start of the next frame.
  void PostDestroy() { destroyPosted = true; }

  const CScreenFit& ScreenFit() const { return fit; }
  bool IsDestroyPosted() const { return destroyPosted; }
  int32_t LogicalWidth() const { return settings.logicalWidth; }
  int32_t LogicalHeight() const { return settings.logicalHeight; }

  // IWindowEvents
  void OnCloseRequest() override;
  void OnClientResized(int32_t width, int32_t height) override;
  void OnMaximized() override;
  void OnKeyDown(int32_t key, bool alt) override;
  void OnMouseButtonDown(int32_t button) override;
  void OnMouseMove(int32_t x, int32_t y) override;
  void OnWheel(int32_t delta) override;
  void OnKeyRepeat(int32_t key) override;
  void OnTextInput(const std::string& utf8) override;
  void OnTextEditing(const std::string& utf8) override;

 private:
  bool IsSoftware() const { return renderer && renderer->IsSoftware(); }
  // Typed keys and text go to the input object for text fields and dialogs.
  void PushTyped(CTextInputEvent::EKind kind, int32_t key, const std::string& text);

  IWindow& window;
  IFramePacer& pacer;
  CMainWindowSettings settings;
  IWindowRenderer* renderer = nullptr;
  CInput* input = nullptr;
  std::function<bool()> terminationRequested;
  CScreenFit fit;
  bool destroyPosted = false;
  // The client size last seen or set, for the fixed-aspect correction.
  int32_t knownWidth = 0;
  int32_t knownHeight = 0;
  bool heightDriven = false;
  // Screen-saver mode: the first pointer position (0, 0 until one is seen).
  int32_t firstPointerX = 0;
  int32_t firstPointerY = 0;
};

}  // namespace corvane

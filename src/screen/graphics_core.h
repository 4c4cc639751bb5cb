#pragma once
// The engine's graphics environment: the renderer registry, the image
// loaders and surface cache, the layer tree's root, the screen matrix that
// maps game coordinates to the window, the letterbox panels, the frame
// loop's update and draw passes, transitions and screenshots.
//
// Transitions. Script tags build the next picture in the back generation of
// the tree; a transition blends the shown picture into it. While one runs,
// the back generation is drawn into the back picture (once, and again in
// every frame in which a tween runs somewhere in the tree) and shown through
// the transition layer above the front tree: with a rising alpha
// (cross-fade), or through an alpha mask made from a rule image and a moving
// threshold (rule wipe). The reset fade is a third kind: black over the
// whole screen fading out, with updates paused.
//
// A transition ends exactly once. Its tween's completion and
// FinishTransition end it and then call the onEnded callback given at the
// start (the transition tags restore the interpreter state there; callers of
// FinishTransition must not restore it again). EndTransition (flip, an
// immediate switch) and ResetRoot end it without the callback. A completion
// arriving for a transition that has already ended is ignored.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/corvane_layer.h"
#include "base/matrix2d.h"
#include "base/rect.h"
#include "render/renderer_registry.h"
#include "graphics/graphic_loaders.h"
#include "graphics/surface_manager.h"
#include "screen/decode_ahead.h"
#include "motion/tween_registry.h"

namespace corvane {

class CFileFactory;

struct CGraphicsSetup {
  // Registered but not yet started; the core starts it at the client size.
  std::shared_ptr<CGraphicRenderer> renderers;
  int32_t clientWidth = 800;
  int32_t clientHeight = 600;
  int64_t surfaceCacheSize = 0;
  // Image tiled over the letterbox bars; empty for black bars.
  std::string sidePicture;
  int charset = 0;
  // The game area (back picture, alpha mask, rule); 0 takes ini.Width and
  // ini.Height from the configuration registry, else the client size.
  int32_t gameWidth = 0;
  int32_t gameHeight = 0;
  // Bytes of pictures decoded ahead of their use (see decode_ahead.h); 0
  // decodes nothing ahead.
  uint64_t decodeAheadSize = 0;
};

// Transition kinds (the mode of the graphics core).
enum ETransitionMode : int32_t {
  kTransitionNone = 0,
  kTransitionCrossFade = 1,
  kTransitionRuleWipe = 2,
  kTransitionFadeFromBlack = 3,
};

class CGraphicsCore {
 public:
  CGraphicsCore() = default;
  CGraphicsCore(const CGraphicsCore&) = delete;
  CGraphicsCore& operator=(const CGraphicsCore&) = delete;
  ~CGraphicsCore();

  // Starts the first renderer that can run and creates the loaders, the
  // cache, the root and the side picture. Returns true when no renderer
  // starts (the core then stays uninitialised).
  bool Init(const CGraphicsSetup& setup, std::shared_ptr<CFileFactory> files);
  bool IsInitialised() const { return renderers && renderers->GetActiveIndex() >= 0; }

  // A new, empty root (each engine reset); the old tree goes with its tweens.
  // A running transition ends without its callback.
  void ResetRoot();
  const CCorvaneLayerPtr& Root() const { return root; }
  // Display objects drawn above the layer tree, in name order (message
  // layers outside the tree, debugging overlays).
  std::map<std::string, std::shared_ptr<IDisplayObject>>& TopLevelObjects() { return topLevel; }
  // Message layers outside the layer tree, updated and drawn after the
  // top-level objects, in name order.
  std::map<std::string, std::shared_ptr<IDisplayObject>>& MessageLayerObjects() { return messageLayers; }
  // Objects drawn over everything else, side panels and movies included, in
  // client pixels rather than game units (text fields and dialogs, which
  // keep their pixel sizes in a scaled window), in name order. They get no
  // update pass; whoever owns them drives them. A reset leaves them alone.
  std::map<std::string, std::shared_ptr<IDisplayObject>>& ClientOverlays() { return clientOverlays; }

  CGraphicRenderer& Renderer() { return *renderers; }
  CSurfaceManager& Surfaces() { return *surfaces; }
  CGraphicLoaders& Loaders() { return *loaders; }
  ISurfaceFactory& SurfaceFactory() { return *surfaceFactory; }
  // Null when nothing is decoded ahead.
  CDecodeAhead* DecodeAhead() { return decodeAhead.get(); }
  // A picture in memory (a software surface, whatever the renderer), for
  // reading its pixels: decoded ahead when it is ready, else now. Null when
  // it cannot be loaded.
  std::shared_ptr<ISurface> LoadPicture(const std::string& name);
  ILayerFactory& LayerFactory() { return *layerFactory; }
  // The same objects, for what keeps them (message layers and their fonts).
  const std::shared_ptr<ILayerFactory>& SharedLayerFactory() const { return layerFactory; }
  const std::shared_ptr<ISurfaceFactory>& SharedSurfaceFactory() const { return surfaceFactory; }
  const std::shared_ptr<CGraphicLoaders>& SharedLoaders() const { return loaders; }
  // Null when none was configured or it could not be loaded.
  const std::shared_ptr<ISurface>& SidePicture() const { return sidePicture; }

  // Game coordinates to back-buffer pixels: translate, then a uniform scale.
  void SetScreenTransform(float scale, float offsetX, float offsetY);
  const CMatrix2D& ScreenMatrix() const { return screenMatrix; }
  // The letterbox bars in back-buffer pixels (none, or two), filled from
  // bar, a surface at least as large as each bar.
  void SetSidePanels(const std::vector<CRect>& bars, std::shared_ptr<ISurface> bar);

  // The update pass: pointer events and per-frame hooks of the tree and the
  // top-level objects. Skipped while paused or while a transition runs.
  void Update();
  void SetUpdatesPaused(bool paused) { updatesPaused = paused; }
  bool UpdatesPaused() const { return updatesPaused; }
  // One whole frame: start, clear, the tree, the transition, the top-level
  // objects, the reset fade, the side panels, end.
  void DrawFrame();
  // A picture that covers the whole screen instead of the tree, the
  // transition and the message layers (a full-screen movie); null for none.
  // The side panels are still drawn around it.
  void SetCover(std::shared_ptr<IDisplayObject> object) { cover = std::move(object); }
  const std::shared_ptr<IDisplayObject>& Cover() const { return cover; }
  // Frames cleared whatever the tree holds (the window's first frames).
  void SetClearCountdown(int32_t frames) { clearCountdown = frames; }

  // ---- transitions (see the top of this file) ----
  // Each start first ends a running transition without its callback.
  // Cross-fade over time ms: the prepared picture's alpha rises 0 -> 255.
  void StartCrossFade(int32_t time, std::function<void()> onEnded);
  // Rule wipe over time ms with a soft edge vague levels wide on each side.
  // ruleImage must be format 0; it is tiled when it is not the game size.
  // Returns true (nothing starts) when it is not format 0 or no rule
  // surface can be made.
  bool StartRuleWipe(ISurface& ruleImage, int32_t vague, int32_t time, std::function<void()> onEnded);
  // Black over the whole screen fading out over time ms (the reset);
  // updates are paused until it ends.
  void StartFadeFromBlack(int32_t time, std::function<void()> onEnded);
  // Shows the prepared generation now (flip, an immediate switch), ending
  // a running transition without its callback. Commits even when none runs.
  void EndTransition();
  // Ends the running transition at once and calls its callback (a click, a
  // skip). Nothing when none runs.
  void FinishTransition();
  bool IsTransitionRunning() const { return transitionMode != kTransitionNone; }
  int32_t TransitionMode() const { return transitionMode; }
  // Changes at every start: a wait can tell its transition from a later one.
  uint64_t TransitionSerial() const { return transitionSerial; }
  TweenHandle TransitionTween() const { return transitionTween; }
  int32_t Threshold() const { return threshold; }
  int32_t Vague() const { return vague; }
  // The transition surfaces below are made by the first transition; null
  // before it. Null also when neither format could be made.
  const std::shared_ptr<ISurface>& AlphaMask() const { return alphaMask; }
  const std::shared_ptr<ISurface>& Rule() const { return rule; }
  const std::shared_ptr<ISurface>& BackPicture() const { return backPicture; }
  const std::shared_ptr<ILayer>& TransitionLayer() const { return transitionLayer; }
  int32_t GameWidth() const { return gameWidth; }
  int32_t GameHeight() const { return gameHeight; }

  // ---- screenshots ----
  // Captures the screen as it is now (the last drawn frame).
  void TakeScreenshot();
  // Empty (0 x 0) until the first capture.
  ISurface& Screenshot() { return *screenshot; }
  // The game area inside the screenshot: the side margins cut off, clipped
  // to the picture. Empty when nothing is left.
  CRect ScreenshotGameArea() const;

 private:
  std::shared_ptr<CGraphicRenderer> renderers;
  std::shared_ptr<ISurfaceFactory> surfaceFactory;
  std::shared_ptr<ILayerFactory> layerFactory;
  std::shared_ptr<CGraphicLoaders> loaders;
  std::unique_ptr<CSurfaceManager> surfaces;
  std::unique_ptr<CDecodeAhead> decodeAhead;
  CCorvaneLayerPtr root;
  std::map<std::string, std::shared_ptr<IDisplayObject>> topLevel;
  std::map<std::string, std::shared_ptr<IDisplayObject>> messageLayers;
  std::map<std::string, std::shared_ptr<IDisplayObject>> clientOverlays;
  std::shared_ptr<ISurface> sidePicture;
  std::shared_ptr<IDisplayObject> cover;
  std::vector<std::shared_ptr<ILayer>> sidePanels;
  CMatrix2D screenMatrix;
  float screenOffsetX = 0;
  float screenOffsetY = 0;
  int32_t clearCountdown = 2;
  int32_t gameWidth = 0;
  int32_t gameHeight = 0;

  // What a transition's tween reaches. Tweens bind to it weakly, so a tween
  // that outlives the core writes nothing and completes nothing.
  struct CTransitionLink {
    CGraphicsCore* core;
  };
  void CreateTransitionObjects();
  void MakeTransitionSurfaces();
  void Begin(int32_t mode, std::function<void()> onEnded);
  TweenHandle RegisterTransitionTween(double from, double to, int32_t time, void (*write)(CGraphicsCore&, int32_t));
  void CompleteTransition(uint64_t serial);
  // Ends without callback; the tween (if still running) is cancelled.
  void StopTransition();
  void RenderBackPicture();

  std::shared_ptr<CTransitionLink> link;
  std::shared_ptr<ILayer> transitionLayer;
  std::shared_ptr<ISurface> backPicture;
  std::shared_ptr<ISurface> alphaMask;
  std::shared_ptr<ISurface> rule;
  std::shared_ptr<ILayer> fadeLayer;
  int32_t transitionMode = kTransitionNone;
  int32_t threshold = 0;
  int32_t vague = 32;
  bool backPictureDirty = true;
  bool transitionSurfacesMade = false;
  TweenHandle transitionTween = 0;
  uint64_t transitionSerial = 0;
  std::function<void()> transitionEnded;
  std::unique_ptr<ISurface> screenshot;
  bool updatesPaused = false;
};

}  // namespace corvane

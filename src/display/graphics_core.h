#pragma once
// The engine's graphics environment: the renderer registry, the image
// loaders and surface cache, the layer tree's root, the screen matrix that
// maps game coordinates to the window, the letterbox panels, and the frame
// loop's update and draw passes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/corvane_layer.h"
#include "display/matrix2d.h"
#include "display/rect.h"
#include "display/renderer_registry.h"
#include "graphics/graphic_loaders.h"
#include "graphics/surface_manager.h"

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
  void ResetRoot();
  const CCorvaneLayerPtr& Root() const { return root; }
  // Display objects drawn above the layer tree, in name order (message
  // layers outside the tree, debugging overlays).
  std::map<std::string, std::shared_ptr<IDisplayObject>>& TopLevelObjects() { return topLevel; }

  CGraphicRenderer& Renderer() { return *renderers; }
  CSurfaceManager& Surfaces() { return *surfaces; }
  CGraphicLoaders& Loaders() { return *loaders; }
  ISurfaceFactory& SurfaceFactory() { return *surfaceFactory; }
  ILayerFactory& LayerFactory() { return *layerFactory; }
  // Null when none was configured or it could not be loaded.
  const std::shared_ptr<ISurface>& SidePicture() const { return sidePicture; }

  // Game coordinates to back-buffer pixels: translate, then a uniform scale.
  void SetScreenTransform(float scale, float offsetX, float offsetY);
  const CMatrix2D& ScreenMatrix() const { return screenMatrix; }
  // The letterbox bars in back-buffer pixels (none, or two), filled from
  // bar, a surface at least as large as each bar.
  void SetSidePanels(const std::vector<CRect>& bars, std::shared_ptr<ISurface> bar);

  // The update pass: pointer events and per-frame hooks of the tree and the
  // top-level objects. Skipped while paused (a reset fade, a transition).
  void Update();
  void SetUpdatesPaused(bool paused) { updatesPaused = paused; }
  // One whole frame: start, clear, the tree, the top-level objects, the
  // side panels, end.
  void DrawFrame();
  // A transition between the shown picture and the prepared one is running.
  bool IsTransitionRunning() const { return transitionMode != 0; }
  // Ends the running transition at once (a click, a skip, flip).
  void FinishTransition();
  // Frames cleared whatever the tree holds (the window's first frames).
  void SetClearCountdown(int32_t frames) { clearCountdown = frames; }

 private:
  std::shared_ptr<CGraphicRenderer> renderers;
  std::shared_ptr<ISurfaceFactory> surfaceFactory;
  std::shared_ptr<ILayerFactory> layerFactory;
  std::shared_ptr<CGraphicLoaders> loaders;
  std::unique_ptr<CSurfaceManager> surfaces;
  CCorvaneLayerPtr root;
  std::map<std::string, std::shared_ptr<IDisplayObject>> topLevel;
  std::shared_ptr<ISurface> sidePicture;
  std::vector<std::shared_ptr<ILayer>> sidePanels;
  CMatrix2D screenMatrix;
  int32_t clearCountdown = 2;
  // 0 none, 1 cross-fade, 2 rule wipe.
  int32_t transitionMode = 0;
  bool updatesPaused = false;
};

}  // namespace corvane

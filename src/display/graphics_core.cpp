/*
 * Owns the graphics setup and the frame loop. Init starts the renderer, then builds the loaders,
 * the cache and the root in that order, and the accessors rely on it having succeeded. Each frame
 * runs Update and then DrawFrame over the root, then the top-level objects, and, in the draw pass
 * only, the side panels, all under the screen matrix except the panels.
 */
#include "display/graphics_core.h"

#include "graphics/standard_loaders.h"

namespace corvane {

CGraphicsCore::~CGraphicsCore() {
  // The tree holds cache leases: it goes before the cache.
  root.reset();
  // The top-level objects and panels are released after the tree, while the cache still exists.
  topLevel.clear();
  sidePanels.clear();
}

bool CGraphicsCore::Init(const CGraphicsSetup& setup, std::shared_ptr<CFileFactory> files) {
  // A missing renderer, or a renderer whose Init returns true, leaves every member unset.
  if (!setup.renderers || setup.renderers->Init(setup.clientWidth, setup.clientHeight)) return true;
  renderers = setup.renderers;
  surfaceFactory = renderers->GetSurfaceFactory();
  layerFactory = renderers->GetLayerFactory();
  loaders = std::make_shared<CGraphicLoaders>(std::move(files), setup.charset);
  RegisterStandardLoaders(*loaders);
  surfaces = std::make_unique<CSurfaceManager>(surfaceFactory, loaders, setup.surfaceCacheSize);
  // Cleared first, so a picture that fails to load on a later Init leaves no stale picture behind.
  sidePicture.reset();
  if (!setup.sidePicture.empty()) {
    std::shared_ptr<ISurface> picture = surfaceFactory->Create();
    // Only 32-bit pictures can be tiled into the bars.
    if (picture && !loaders->LoadFile(*picture, setup.sidePicture) && picture->GetBytesPerPixel() == 4)
      sidePicture = std::move(picture);
  }
  ResetRoot();
  return false;
}

void CGraphicsCore::ResetRoot() {
  root = CCorvaneLayer::MakeGroup();
  topLevel.clear();
}

void CGraphicsCore::SetScreenTransform(float scale, float offsetX, float offsetY) {
  screenMatrix = CMatrix2D();
  screenMatrix.Translate(offsetX, offsetY);
  screenMatrix.Scale(scale, scale);
  // Everything moves: the software backend must prepare its copies again.
  clearCountdown = clearCountdown < 2 ? 2 : clearCountdown;
}

void CGraphicsCore::SetSidePanels(const std::vector<CRect>& bars, std::shared_ptr<ISurface> bar) {
  sidePanels.clear();
  if (!layerFactory || !bar) return;
  for (const CRect& rect : bars) {
    // Bars with zero or negative width or height get no panel.
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0) continue;
    std::shared_ptr<ILayer> panel = layerFactory->Create();
    panel->SetSurface(bar);
    panel->SetLeft(rect.GetX());
    panel->SetTop(rect.GetY());
    panel->SetClip(CRect(0, 0, rect.GetWidth(), rect.GetHeight(), true));
    sidePanels.push_back(std::move(panel));
  }
  // The countdown is raised to at least 2 and never lowered: a countdown of 5 stays 5.
  clearCountdown = clearCountdown < 2 ? 2 : clearCountdown;
}

void CGraphicsCore::FinishTransition() {
  if (transitionMode == 0) return;
  transitionMode = 0;
  // Ending a transition commits the root once; with no transition running, nothing is committed.
  if (root) root->Commit();
}

void CGraphicsCore::Update() {
  if (!root || updatesPaused) return;
  root->Update(screenMatrix, 255.0f);
  for (auto& [name, object] : topLevel) object->Update(screenMatrix, 255.0f);
}

void CGraphicsCore::DrawFrame() {
  if (!IsInitialised()) return;
  CGraphicRenderer& screen = *renderers;
  screen.RenderStart();
  // After the first counted frames, the screen is cleared only while the root has no front
  // children.
  if (clearCountdown > 0) {
    screen.Clear();
    --clearCountdown;
  } else if (!root || root->GetFrontChildren().empty()) {
    screen.Clear();
  }
  if (root) root->Draw(screenMatrix, 255.0f);
  for (auto& [name, object] : topLevel) object->Draw(screenMatrix, 255.0f);
  const CMatrix2D identity;
  // Panels are given in back-buffer pixels, so they are drawn without the screen matrix.
  for (auto& panel : sidePanels) panel->Draw(identity, 255.0f);
  screen.RenderEnd();
}

}  // namespace corvane

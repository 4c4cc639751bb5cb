/*
 * Owns the graphics state behind each frame and runs the transitions between pictures. Init starts
 * the renderer and builds the loaders, the surface cache, the optional decode-ahead and the
 * transition link, layer and root. DrawFrame draws the layer tree, then a blend of the back
 * picture during a cross-fade or rule wipe, then the top-level objects, message layers, side
 * panels and client overlays. Each transition is a tween bound weakly to a link object and tagged
 * with a serial number. A completion from an earlier transition, or one arriving after the core is
 * gone, therefore does nothing. Screenshots are captured and cut down to the game area.
 */
#include "screen/graphics_core.h"

#include <cmath>

#include "screen/transition_rule_mask.h"
#include "render/software_surface.h"
#include "graphics/standard_loaders.h"
#include "motion/ttween.h"
#include "vars/dynamic_variables.h"

namespace corvane {

CGraphicsCore::~CGraphicsCore() {
  // A transition tween may outlive the core in the process-wide registry;
  // without the link it writes and completes nothing.
  if (transitionTween != 0) CTweenRegistry::Instance().CancelTween(transitionTween);
  // Dropping the only strong reference expires every weak binding, so a tween that survives
  // cancellation writes and completes nothing.
  link.reset();
  // The manager keeps a raw pointer to the decode-ahead, so it is cleared before the decode-ahead
  // is destroyed.
  if (surfaces) surfaces->SetPrepared(nullptr);
  decodeAhead.reset();
  // The tree holds cache leases: it goes before the cache.
  root.reset();
  topLevel.clear();
  messageLayers.clear();
  clientOverlays.clear();
  sidePanels.clear();
}

bool CGraphicsCore::Init(const CGraphicsSetup& setup, std::shared_ptr<CFileFactory> files) {
  // The renderer's Init, like this one, returns true on failure; a missing renderer fails the same
  // way and leaves every member unset.
  if (!setup.renderers || setup.renderers->Init(setup.clientWidth, setup.clientHeight)) return true;
  renderers = setup.renderers;
  surfaceFactory = renderers->GetSurfaceFactory();
  layerFactory = renderers->GetLayerFactory();
  loaders = std::make_shared<CGraphicLoaders>(files, setup.charset);
  RegisterStandardLoaders(*loaders);
  // On a second Init the old manager still points at the old decode-ahead; unlink it before the
  // reset destroys it.
  if (surfaces) surfaces->SetPrepared(nullptr);
  decodeAhead.reset();
  surfaces = std::make_unique<CSurfaceManager>(surfaceFactory, loaders, setup.surfaceCacheSize);
  if (setup.decodeAheadSize > 0) {
    decodeAhead = std::make_unique<CDecodeAhead>(files, setup.charset, setup.decodeAheadSize);
    CSurfaceManager* manager = surfaces.get();
    // Only names that are neither in use nor cached are worth decoding ahead. The lambda holds a
    // raw manager pointer, valid while surfaces keeps that manager.
    decodeAhead->SetLoadedCheck([manager](const std::string& name) {
      return manager->GetInUse().count(name) != 0 || manager->GetCached().count(name) != 0;
    });
    surfaces->SetPrepared(decodeAhead.get());
  }
  sidePicture.reset();
  if (!setup.sidePicture.empty()) {
    std::shared_ptr<ISurface> picture = surfaceFactory->Create();
    // Only 32-bit pictures can be tiled into the bars.
    if (picture && !loaders->LoadFile(*picture, setup.sidePicture) && picture->GetBytesPerPixel() == 4)
      sidePicture = std::move(picture);
  }
  const CDynamicVariables& config = CDynamicVariables::Instance();
  // An explicit setup size wins, then the configuration. For example, gameWidth 0 with ini.Width
  // 1280 gives 1280; a non-positive result on either axis falls back to the whole client size.
  gameWidth = setup.gameWidth > 0 ? setup.gameWidth : config.GetInt("ini.Width");
  gameHeight = setup.gameHeight > 0 ? setup.gameHeight : config.GetInt("ini.Height");
  if (gameWidth <= 0 || gameHeight <= 0) {
    gameWidth = setup.clientWidth;
    gameHeight = setup.clientHeight;
  }
  // Must come before ResetRoot, whose StopTransition touches the link-bound tween and the
  // transition layer.
  CreateTransitionObjects();
  ResetRoot();
  return false;
}

void CGraphicsCore::CreateTransitionObjects() {
  // A fresh link: tweens bound to a previous link no longer reach this core.
  link = std::make_shared<CTransitionLink>(CTransitionLink{this});
  screenshot = std::make_unique<CSurface>();
  transitionLayer = layerFactory->Create();
  backPicture.reset();
  alphaMask.reset();
  rule.reset();
  // The surfaces are remade lazily by the next transition, at the game size set just above.
  transitionSurfacesMade = false;
  backPictureDirty = true;
  vague = 32;
}

// Three game-sized surfaces that most frames never use: made (and cleared)
// by the first transition rather than at start-up.
void CGraphicsCore::MakeTransitionSurfaces() {
  if (transitionSurfacesMade) return;
  // Set first, so a device that cannot make a surface is not asked again at every transition; the
  // failed surface simply stays null.
  transitionSurfacesMade = true;
  backPicture = surfaceFactory->Create();
  if (backPicture && backPicture->Init(gameWidth, gameHeight, kPixelFormatRgb, kSurfaceRenderTarget))
    backPicture.reset();
  alphaMask = surfaceFactory->Create();
  // An 8-bit mask where the device has one, else the alpha byte of a 32-bit one.
  if (alphaMask && alphaMask->Init(gameWidth, gameHeight, kPixelFormat8, 0) &&
      alphaMask->Init(gameWidth, gameHeight, kPixelFormatArgb, 0))
    alphaMask.reset();
  rule = surfaceFactory->Create();
  if (rule && rule->Init(gameWidth, gameHeight, kPixelFormat8, 0)) rule.reset();
  // The transition layer always shows the back picture; the rule wipe adds a mask on top of it.
  if (transitionLayer && backPicture) transitionLayer->SetSurface(backPicture);
  backPictureDirty = true;
}

void CGraphicsCore::ResetRoot() {
  // Ends any running transition without its callback before the tree it was blending goes away.
  StopTransition();
  root = CCorvaneLayer::MakeGroup();
  topLevel.clear();
  // Client overlays and side panels survive a reset; only the game-unit objects are dropped.
  messageLayers.clear();
}

void CGraphicsCore::SetScreenTransform(float scale, float offsetX, float offsetY) {
  screenMatrix = CMatrix2D();
  screenMatrix.Translate(offsetX, offsetY);
  screenMatrix.Scale(scale, scale);
  screenOffsetX = offsetX;
  screenOffsetY = offsetY;
  // The picture moves: clear a couple of frames so that what the new fit
  // leaves uncovered does not keep the old pixels.
  clearCountdown = clearCountdown < 2 ? 2 : clearCountdown;
}

void CGraphicsCore::SetSidePanels(const std::vector<CRect>& bars, std::shared_ptr<ISurface> bar) {
  sidePanels.clear();
  if (!layerFactory || !bar) return;
  for (const CRect& rect : bars) {
    // Empty bars are skipped, so the list may hold fewer panels than bars.
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0) continue;
    std::shared_ptr<ILayer> panel = layerFactory->Create();
    panel->SetSurface(bar);
    panel->SetLeft(rect.GetX());
    panel->SetTop(rect.GetY());
    // The clip cuts the shared bar surface down to this bar's size.
    panel->SetClip(CRect(0, 0, rect.GetWidth(), rect.GetHeight(), true));
    sidePanels.push_back(std::move(panel));
  }
  clearCountdown = clearCountdown < 2 ? 2 : clearCountdown;
}

// ---- transitions ----

void CGraphicsCore::Begin(int32_t mode, std::function<void()> onEnded) {
  StopTransition();
  transitionMode = mode;
  // The serial is bumped before any tween is registered, so the new tween captures the new value.
  ++transitionSerial;
  transitionEnded = std::move(onEnded);
}

TweenHandle CGraphicsCore::RegisterTransitionTween(double from, double to, int32_t time,
                                                   void (*write)(CGraphicsCore&, int32_t)) {
  auto tween = std::make_unique<TTween<int32_t>>(from, to, time, nullptr);
  // write is a captureless function pointer, and the core is reached only through the weak link.
  tween->BindWeak(link, [write](CTransitionLink& target, int32_t value) { write(*target.core, value); });
  std::weak_ptr<CTransitionLink> weak = link;
  const uint64_t serial = transitionSerial;
  // If the tween completes after a later Begin, its serial no longer matches and
  // CompleteTransition ignores it.
  tween->onComplete = [weak, serial] {
    if (std::shared_ptr<CTransitionLink> alive = weak.lock()) alive->core->CompleteTransition(serial);
  };
  return CTweenRegistry::Instance().RegisterTween(std::move(tween));
}

void CGraphicsCore::StartCrossFade(int32_t time, std::function<void()> onEnded) {
  MakeTransitionSurfaces();
  Begin(kTransitionCrossFade, std::move(onEnded));
  // Starting at 0 keeps the first frame from flashing the new picture before the tween writes.
  if (transitionLayer) transitionLayer->SetAlpha(0);
  transitionTween = RegisterTransitionTween(0, 255, time, [](CGraphicsCore& core, int32_t value) {
    if (core.transitionLayer) core.transitionLayer->SetAlpha(value);
  });
}

bool CGraphicsCore::StartRuleWipe(ISurface& ruleImage, int32_t edge, int32_t time, std::function<void()> onEnded) {
  if (ruleImage.GetFormat() != kPixelFormat8) return true;
  MakeTransitionSurfaces();
  if (!rule) return true;
  if (TileRule(ruleImage, *rule)) return true;
  Begin(kTransitionRuleWipe, std::move(onEnded));
  // Example with edge 32: the tween runs -32 to 287. At -32 every rule level maps to 0 (nothing
  // shown); at 287 every level maps to 255 (all shown).
  vague = edge;
  threshold = -edge;
  const double from = -static_cast<double>(edge);
  const double to = 255.0 + static_cast<double>(edge);
  transitionTween = RegisterTransitionTween(from, to, time, [](CGraphicsCore& core, int32_t value) {
    core.threshold = value;
  });
  return false;
}

void CGraphicsCore::StartFadeFromBlack(int32_t time, std::function<void()> onEnded) {
  MakeTransitionSurfaces();
  Begin(kTransitionFadeFromBlack, std::move(onEnded));
  // The back picture serves as the black sheet; it is redrawn before the
  // next cross-fade or wipe shows it.
  if (backPicture) {
    backPicture->Lock();
    backPicture->Fill(kOpaqueAlpha);
    backPicture->Unlock();
  }
  backPictureDirty = true;
  // Kept paused until StopTransition clears it.
  updatesPaused = true;
  if (transitionLayer) {
    transitionLayer->SetSurface(backPicture);
    transitionLayer->SetAlpha(255);
  }
  transitionTween = RegisterTransitionTween(255, 0, time, [](CGraphicsCore& core, int32_t value) {
    if (core.transitionLayer) core.transitionLayer->SetAlpha(value);
  });
}

void CGraphicsCore::StopTransition() {
  // Cleared first, so an abandoned transition never calls back.
  transitionEnded = nullptr;
  if (transitionTween != 0) {
    CTweenRegistry::Instance().CancelTween(transitionTween);
    transitionTween = 0;
  }
  if (transitionMode == kTransitionNone) return;
  // Without this, a later cross-fade would still be cut by the last wipe's mask.
  if (transitionMode == kTransitionRuleWipe && transitionLayer) transitionLayer->SetMask(nullptr);
  if (transitionMode == kTransitionFadeFromBlack) {
    updatesPaused = false;
    // The fade leaves its sheet clear; a rule wipe draws the layer at the
    // alpha it finds and would show nothing of the new picture.
    if (transitionLayer) transitionLayer->SetAlpha(255);
  }
  transitionMode = kTransitionNone;
  // The next transition must redraw the back generation, which may have changed since.
  backPictureDirty = true;
}

void CGraphicsCore::EndTransition() {
  StopTransition();
  // Makes the prepared back generation the shown one.
  if (root) root->Commit();
}

void CGraphicsCore::CompleteTransition(uint64_t serial) {
  if (serial != transitionSerial || transitionMode == kTransitionNone) return;
  // Taken out before EndTransition, whose StopTransition would discard it.
  std::function<void()> ended = std::move(transitionEnded);
  transitionEnded = nullptr;
  // The tween is completing: nothing left to cancel.
  transitionTween = 0;
  EndTransition();
  // Called last, with the state already clear, so the callback may start another transition.
  if (ended) ended();
}

void CGraphicsCore::FinishTransition() {
  if (transitionMode == kTransitionNone) return;
  // Finishing the tween writes its end value and runs its completion,
  // which ends the transition; a tween already gone is ended here.
  if (transitionTween != 0 && CTweenRegistry::Instance().IsTweenRunning(transitionTween)) {
    CTweenRegistry::Instance().FinishTween(transitionTween);
    // The completion has already ended it; going on would complete a second time.
    if (transitionMode == kTransitionNone) return;
  }
  CompleteTransition(transitionSerial);
}

// ---- passes ----

void CGraphicsCore::Update() {
  // The tree does not advance under a transition, so the back picture stays as it was drawn.
  if (!root || updatesPaused || transitionMode != kTransitionNone) return;
  root->Update(screenMatrix, 255.0f);
  for (auto& [name, object] : topLevel) object->Update(screenMatrix, 255.0f);
  for (auto& [name, object] : messageLayers) object->Update(screenMatrix, 255.0f);
}

void CGraphicsCore::RenderBackPicture() {
  CGraphicRenderer& screen = *renderers;
  // The back generation is drawn off-screen at game size with an identity matrix; the screen
  // matrix is applied only when the layer is shown.
  screen.SetRenderTarget(backPicture.get());
  backPicture->Lock();
  backPicture->Fill(kOpaqueAlpha);
  backPicture->Unlock();
  // Draws the back generation into the back picture.
  root->DrawBack(CMatrix2D(), 255.0f);
  screen.SetRenderTarget(nullptr);
  // The layer may keep a prepared copy of its image: tell it the pixels changed.
  transitionLayer->SetSurface(backPicture);
}

void CGraphicsCore::DrawFrame() {
  if (!IsInitialised()) return;
  CGraphicRenderer& screen = *renderers;
  screen.RenderStart();
  // A cover replaces the tree, transition and message layers, but panels and overlays still frame
  // it.
  if (cover) {
    screen.Clear();
    cover->Draw(screenMatrix, 255.0f);
    const CMatrix2D identity;
    for (auto& panel : sidePanels) panel->Draw(identity, 255.0f);
    for (auto& [name, object] : clientOverlays) object->Draw(identity, 255.0f);
    screen.RenderEnd();
    return;
  }
  if (clearCountdown > 0) {
    screen.Clear();
    --clearCountdown;
  } else if (!root || root->GetFrontChildren().empty()) {
    screen.Clear();
  }
  if (root) root->Draw(screenMatrix, 255.0f);
  const bool blending = transitionMode == kTransitionCrossFade || transitionMode == kTransitionRuleWipe;
  if (blending && root && transitionLayer && backPicture) {
    // A tween running in the tree (IsBusy) changes the back generation, so it is redrawn in that
    // frame as well.
    if (backPictureDirty || root->IsBusy()) {
      backPictureDirty = false;
      RenderBackPicture();
    }
    if (transitionMode == kTransitionRuleWipe && alphaMask && rule) {
      ComputeRuleMask(*rule, *alphaMask, threshold, vague);
      // Set again every frame: the layer must see that the mask changed.
      transitionLayer->SetMask(alphaMask);
    }
    transitionLayer->Draw(screenMatrix, 255.0f);
  }
  for (auto& [name, object] : topLevel) object->Draw(screenMatrix, 255.0f);
  for (auto& [name, object] : messageLayers) object->Draw(screenMatrix, 255.0f);
  // Drawn after the message layers, so the black sheet covers them too.
  if (transitionMode == kTransitionFadeFromBlack && transitionLayer && backPicture)
    transitionLayer->Draw(screenMatrix, 255.0f);
  const CMatrix2D identity;
  // Panels and overlays use identity, since they are in back-buffer pixels rather than game units.
  for (auto& panel : sidePanels) panel->Draw(identity, 255.0f);
  for (auto& [name, object] : clientOverlays) object->Draw(identity, 255.0f);
  screen.RenderEnd();
}

std::shared_ptr<ISurface> CGraphicsCore::LoadPicture(const std::string& name) {
  if (!loaders) return nullptr;
  if (decodeAhead) {
    // A software factory makes the decoded result an in-memory surface whatever the renderer is.
    CSurfaceFactory inMemory;
    if (std::shared_ptr<ISurface> ready = decodeAhead->Take(name, inMemory)) return ready;
  }
  auto picture = std::make_shared<CSurface>();
  // LoadFile returns true on failure.
  if (loaders->LoadFile(*picture, name)) return nullptr;
  return picture;
}

// ---- screenshots ----

void CGraphicsCore::TakeScreenshot() {
  // Leaves the previous capture, or the empty surface, when no renderer runs.
  if (IsInitialised()) renderers->Capture(*screenshot);
}

CRect CGraphicsCore::ScreenshotGameArea() const {
  const int64_t width = screenshot ? screenshot->GetWidth() : 0;
  const int64_t height = screenshot ? screenshot->GetHeight() : 0;
  const int64_t offsetX = static_cast<int64_t>(std::lround(screenOffsetX));
  const int64_t offsetY = static_cast<int64_t>(std::lround(screenOffsetY));
  // The margins as the window had them, intersected with the picture (a
  // capture taken before a resize may be smaller than the margins say).
  int64_t left = offsetX < 0 ? 0 : offsetX;
  int64_t top = offsetY < 0 ? 0 : offsetY;
  // This reduces to width - offsetX. Example: width 1000, offsetX 100 gives left 100, right 900.
  // With offsetX -20, left 0 and right 1020, which is then clamped to 1000.
  int64_t right = offsetX + (width - 2 * offsetX);
  int64_t bottom = offsetY + (height - 2 * offsetY);
  if (right > width) right = width;
  if (bottom > height) bottom = height;
  // Also catches margins wider than the picture, for example offsetX 600 on a width of 1000.
  if (left >= right || top >= bottom) return CRect(0, 0, 0, 0, true);
  return CRect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
               static_cast<int32_t>(bottom - top), true);
}

}  // namespace corvane

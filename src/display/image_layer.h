#pragma once
// The image layer: a display object drawing an ISurface through the
// renderer context it was made with, hit-tested against its pixels, and
// dispatching click, rollover, rollout and drag events from the update pass.
#include <array>
#include <memory>

#include "display/display_object_base.h"
#include "display/layer.h"
#include "display/layer_renderer.h"
#include "display/pointer_source.h"

namespace corvane {

// What a renderer keeps per layer between frames (the software backend's
// transformed copy of the image, say). Owned by the layer, dropped on clone.
class ILayerBackendState {
 public:
  virtual ~ILayerBackendState() = default;
};

class CLayer : public CDisplayObject, public ILayer {
 public:
  // Either may be null: without a renderer nothing is drawn, without a
  // pointer source no event fires and nothing is hit.
  CLayer(std::shared_ptr<ILayerRenderer> renderer, std::shared_ptr<IPointerSource> pointer);
  CLayer(const CLayer&) = default;
  CLayer& operator=(const CLayer&) = delete;
  ~CLayer() override = default;

  // The image size, or the clip size where the clip has one; 0 without an
  // image. Scale, rotation and anchor are not taken into account.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  int32_t GetRight() const override;
  int32_t GetBottom() const override;

  std::shared_ptr<IDisplayObject> Clone(bool withState) const override;

  std::shared_ptr<ISurface> GetSurface() const override { return image; }
  std::shared_ptr<ISurface> GetMask() const override { return mask; }
  int32_t GetClickableThreshold() const override { return clickableThreshold; }
  bool GetDraggable() const override { return draggable; }
  CLayerHandler GetHandler(int kind) const override;
  bool IsHandlerEnabled(int kind) const override;
  void SetSurface(std::shared_ptr<ISurface> surface) override;
  void SetMask(std::shared_ptr<ISurface> newMask) override;
  void SetClickableThreshold(int32_t value) override { clickableThreshold = value; }
  void SetDraggable(bool value) override { draggable = value; }
  void SetHandler(int kind, CLayerHandler handler) override;
  void EnableHandler(int kind, bool enable) override;
  void BeginDrag() override;

  int32_t GetColorKey() const { return colorKey; }
  void SetColorKey(int32_t value);
  void SetRolloutHandler(CLayerHandler handler) { SetHandler(kEventRollout, std::move(handler)); }
  // Whether the pointer lies on a pixel of this layer as it was placed by
  // the last pass: inside the (clipped) image rectangle, on a pixel of the
  // image, and with an alpha at least the clickable threshold (when that is
  // above 0). A matrix without inverse hits nothing.
  bool HitTest();

  bool IsDragging() const { return dragging; }
  const std::shared_ptr<ILayerRenderer>& GetRenderer() const { return renderer; }
  ILayerBackendState* GetBackendState() const { return backendState.get(); }
  void SetBackendState(std::shared_ptr<ILayerBackendState> state) { backendState = std::move(state); }

  void ApplyTransform(CMatrix2D& m) override;
  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

 private:
  bool HasActiveHandler(int kind) const { return handlers[kind] && handlerEnabled[kind]; }
  // Calls a copy, so a handler that replaces itself stays alive while running.
  void Fire(int kind);
  void FollowPointer();
  // The inverse of the local matrix; false when there is none.
  bool UpdateInverse();

  std::shared_ptr<ILayerRenderer> renderer;
  std::shared_ptr<IPointerSource> pointer;
  std::shared_ptr<ISurface> image;
  std::shared_ptr<ISurface> mask;
  // Not carried into clones (see Clone).
  std::shared_ptr<ILayerBackendState> backendState;
  int32_t colorKey = 0;
  int32_t clickableThreshold = 0;
  bool draggable = false;
  std::array<CLayerHandler, kPointerEventKinds> handlers;
  std::array<bool, kPointerEventKinds> handlerEnabled{true, true, true, true, true, true};
  CMatrix2D inverse;
  bool inverseValid = false;
  bool inverseStale = false;
  bool pointerWasInside = false;
  // A flag rather than a (-1, -1) sentinel: the pointer may really be there.
  bool dragging = false;
  CPoint dragStartPointer{-1, -1};
  CPoint dragStartLayer;
};

}  // namespace corvane

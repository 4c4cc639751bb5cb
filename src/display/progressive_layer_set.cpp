/*
 * A display node that also acts as an ILayer by passing layer calls to the layer held in each
 * generation. OnHoldersChanged caches the front and back holders as ILayer pointers, and the other
 * methods use only those two cached pointers. Getters and BeginDrag read the front layer; setters
 * write the front layer and also the back one when it is a different object. When a cached layer
 * is null, getters return empty, 0 or false and setters skip it.
 */
#include "display/progressive_layer_set.h"

namespace corvane {

CProgressiveLayerSet::CProgressiveLayerSet(std::shared_ptr<ILayer> layer)
    : CProgressiveDisplayObjectSet(kNodeImageLayer, layer) {
  // This call fills the layer cache, because a virtual call made while the base part is being
  // built would not reach this override.
  OnHoldersChanged();
}

// OnHoldersChanged is not called here, so both layer pointers stay null and the layer getters
// return their defaults.
CProgressiveLayerSet::CProgressiveLayerSet(std::shared_ptr<IDisplayObject> object)
    : CProgressiveDisplayObjectSet(kNodeWrapped, std::move(object)) {}

void CProgressiveLayerSet::OnHoldersChanged() {
  // For any kind other than an image layer, both cached layers are cleared, so the layer methods
  // do nothing.
  if (GetKind() != kNodeImageLayer) {
    frontLayer.reset();
    backLayer.reset();
    return;
  }
  frontLayer = std::dynamic_pointer_cast<ILayer>(GetFrontHolder());
  // When both generations share one holder, the back pointer reuses the front one, so
  // ForBothLayers writes it only once. A holder that is not an ILayer is cached as null.
  backLayer = GetBackHolder() == GetFrontHolder() ? frontLayer : std::dynamic_pointer_cast<ILayer>(GetBackHolder());
}

std::shared_ptr<ISurface> CProgressiveLayerSet::GetSurface() const {
  return frontLayer ? frontLayer->GetSurface() : nullptr;
}

std::shared_ptr<ISurface> CProgressiveLayerSet::GetMask() const { return frontLayer ? frontLayer->GetMask() : nullptr; }

int32_t CProgressiveLayerSet::GetClickableThreshold() const {
  return frontLayer ? frontLayer->GetClickableThreshold() : 0;
}

bool CProgressiveLayerSet::GetDraggable() const { return frontLayer && frontLayer->GetDraggable(); }

CLayerHandler CProgressiveLayerSet::GetHandler(int kind) const {
  return frontLayer ? frontLayer->GetHandler(kind) : CLayerHandler();
}

bool CProgressiveLayerSet::IsHandlerEnabled(int kind) const {
  return frontLayer && frontLayer->IsHandlerEnabled(kind);
}

void CProgressiveLayerSet::SetSurface(std::shared_ptr<ISurface> surface) {
  ForBothLayers([&surface](ILayer& l) { l.SetSurface(surface); });
}

void CProgressiveLayerSet::SetMask(std::shared_ptr<ISurface> mask) {
  ForBothLayers([&mask](ILayer& l) { l.SetMask(mask); });
}

void CProgressiveLayerSet::SetClickableThreshold(int32_t value) {
  ForBothLayers([value](ILayer& l) { l.SetClickableThreshold(value); });
}

void CProgressiveLayerSet::SetDraggable(bool value) {
  ForBothLayers([value](ILayer& l) { l.SetDraggable(value); });
}

void CProgressiveLayerSet::SetHandler(int kind, CLayerHandler handler) {
  ForBothLayers([kind, &handler](ILayer& l) { l.SetHandler(kind, handler); });
}

void CProgressiveLayerSet::EnableHandler(int kind, bool enable) {
  ForBothLayers([kind, enable](ILayer& l) { l.EnableHandler(kind, enable); });
}

// Only the front layer starts a drag; the back layer is left unchanged.
void CProgressiveLayerSet::BeginDrag() {
  if (frontLayer) frontLayer->BeginDrag();
}

}  // namespace corvane

#pragma once
// A progressive node that can also be handled as an ILayer. With an image
// layer inside (kNodeImageLayer) each generation's holder is that
// generation's layer: getters read the front layer, setters (handlers, drag,
// thresholds, image) reach both. Other kinds answer 0, false or empty.
#include <memory>

#include "display/layer.h"
#include "display/progressive_display_object_set.h"

namespace corvane {

class CProgressiveLayerSet : public CProgressiveDisplayObjectSet, public ILayer {
 public:
  // An empty group.
  CProgressiveLayerSet() = default;
  // A node showing layer; a group when layer is null.
  explicit CProgressiveLayerSet(std::shared_ptr<ILayer> layer);
  // A node showing any other display object (kNodeWrapped).
  explicit CProgressiveLayerSet(std::shared_ptr<IDisplayObject> object);

  std::shared_ptr<ISurface> GetSurface() const override;
  std::shared_ptr<ISurface> GetMask() const override;
  int32_t GetClickableThreshold() const override;
  bool GetDraggable() const override;
  CLayerHandler GetHandler(int kind) const override;
  bool IsHandlerEnabled(int kind) const override;
  void SetSurface(std::shared_ptr<ISurface> surface) override;
  void SetMask(std::shared_ptr<ISurface> mask) override;
  void SetClickableThreshold(int32_t value) override;
  void SetDraggable(bool value) override;
  void SetHandler(int kind, CLayerHandler handler) override;
  void EnableHandler(int kind, bool enable) override;
  // On the front layer: it is the one the pointer sees.
  void BeginDrag() override;

  // The layer of the front generation (null unless an image-layer node).
  const std::shared_ptr<ILayer>& GetFrontLayer() const { return frontLayer; }
  const std::shared_ptr<ILayer>& GetBackLayer() const { return backLayer; }

 protected:
  CDisplayNodePtr NewGroup() const override { return std::make_shared<CProgressiveLayerSet>(); }
  void OnHoldersChanged() override;

 private:
  template <typename F>
  void ForBothLayers(F f) {
    if (frontLayer) f(*frontLayer);
    if (backLayer && backLayer != frontLayer) f(*backLayer);
  }

  std::shared_ptr<ILayer> frontLayer;
  std::shared_ptr<ILayer> backLayer;
};

}  // namespace corvane

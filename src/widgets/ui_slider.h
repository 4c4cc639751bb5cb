#pragma once
// A slider: a track image and a knob image that the player drags along the
// track with the left button to set an integer, a volume say. Registered as
// a top-level display object; it reads the pointer itself each frame, and
// its two layers get no update pass (they raise no pointer events).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "display/display_object_base.h"
#include "display/layer_factory.h"
#include "display/pointer_source.h"
#include "graphics/graphic_loaders.h"
#include "graphics/surface_factory.h"

namespace corvane {

class CUISlider : public CDisplayObject {
 public:
  using COnSlide = std::function<void(int32_t)>;
  using CValue = std::variant<int32_t, std::string, COnSlide>;
  using CProperties = std::map<std::string, CValue>;

  // The factories and the loader are shared with the graphics core; the
  // slider keeps the factories and refers to the loader only during Init.
  CUISlider(std::shared_ptr<ILayerFactory> layerFactory, std::shared_ptr<ISurfaceFactory> surfaceFactory,
            CGraphicLoaders* loader, std::shared_ptr<IPointerSource> pointer);

  // Properties: "x", "y", "var_min", "var_max", "var_now" (integers),
  // "background_path", "controller_path" (image names), "onslide" (called
  // with each new value), and "width" (horizontal) or "height" (vertical),
  // whose values are not used. True when one is missing or of the wrong
  // kind, when an image does not load, or when the knob is not shorter than
  // the track along the axis.
  virtual bool Init(const CProperties& properties);

  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

  bool IsVertical() const { return isVertical; }
  bool IsDragging() const { return dragging; }
  const std::shared_ptr<ILayer>& Track() const { return track; }
  const std::shared_ptr<ILayer>& Knob() const { return knob; }

 private:
  std::shared_ptr<ISurface> LoadImage(const std::string& name);
  // The value shown by a knob at coordinate position along the axis.
  int32_t ValueAt(int32_t position) const;

  std::shared_ptr<ILayerFactory> layerFactory;
  std::shared_ptr<ISurfaceFactory> surfaceFactory;
  CGraphicLoaders* loader;
  std::shared_ptr<IPointerSource> pointer;
  bool isVertical = false;
  std::shared_ptr<ILayer> track;
  std::shared_ptr<ILayer> knob;
  int32_t travel = 0;
  int32_t minimum = 0;
  // var_max - var_min, which 32 bits do not always hold.
  int64_t span = 0;
  COnSlide onSlide;
  bool dragging = false;
  float lastPosition = 0;
};

}  // namespace corvane

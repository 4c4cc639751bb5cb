#pragma once
// Creates image layers of the active renderer's kind, bound to that
// renderer's drawing context and to the input object's pointer.
#include <memory>

#include "display/image_layer.h"

namespace corvane {

class ILayerFactory {
 public:
  virtual ~ILayerFactory() = default;
  virtual std::shared_ptr<ILayer> Create() = 0;
};

// Makes CLayer, the layer that draws through an ILayerRenderer.
class CLayerFactory : public ILayerFactory {
 public:
  CLayerFactory(std::shared_ptr<ILayerRenderer> renderer, std::shared_ptr<IPointerSource> pointer)
      : renderer(std::move(renderer)), pointer(std::move(pointer)) {}
  std::shared_ptr<ILayer> Create() override { return std::make_shared<CLayer>(renderer, pointer); }

 private:
  std::shared_ptr<ILayerRenderer> renderer;
  std::shared_ptr<IPointerSource> pointer;
};

}  // namespace corvane

#pragma once
// A display object that draws a list of others in order with its own
// matrix: the boxes, texts and caret a text field or dialog is made of. The
// parts get their update pass (transforms) just before they are drawn:
// nothing else updates them.
#include <memory>
#include <vector>

#include "display/display_object_base.h"

namespace corvane {

class CWidgetCanvas : public CDisplayObject {
 public:
  std::vector<std::shared_ptr<IDisplayObject>>& Parts() { return parts; }
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t) override {
    for (const auto& part : parts) {
      if (!part) continue;
      part->Update(local, effectiveAlpha);
      part->Draw(local, effectiveAlpha);
    }
  }

 private:
  std::vector<std::shared_ptr<IDisplayObject>> parts;
};

}  // namespace corvane

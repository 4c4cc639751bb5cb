#pragma once
// The holder a homing click-wait glyph hangs in while it follows the text.
// The text renderer places what it is given at the end of the text by its
// left and top, so the glyph keeps its own offset inside this holder and the
// renderer moves the holder.
#include <memory>

#include "display/display_object_base.h"

namespace corvane {

class CGlyphHolder : public CDisplayObject {
 public:
  explicit CGlyphHolder(std::shared_ptr<IDisplayObject> glyph) : glyph(std::move(glyph)) {}

  // The room the glyph takes after the text.
  int32_t GetWidth() const override { return glyph->GetWidth(); }
  int32_t GetHeight() const override { return glyph->GetHeight(); }
  const std::shared_ptr<IDisplayObject>& Glyph() const { return glyph; }

  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t) override { glyph->Update(local, effectiveAlpha); }
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t) override { glyph->Draw(local, effectiveAlpha); }

 private:
  std::shared_ptr<IDisplayObject> glyph;
};

}  // namespace corvane

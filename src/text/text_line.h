#pragma once
// One line of a text renderer: its blocks side by side, aligned to the text
// width and sitting on the line's bottom, plus an optional attached object
// (the click-wait glyph on an empty line).
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "text/text_block.h"
#include "text/text_renderer.h"

namespace corvane {

class CTextRenderer::COneLine : public CDisplayObject {
 public:
  using COneBlock = CTextRenderer::COneBlock;

  COneLine() = default;
  COneLine(const COneLine&) = delete;
  COneLine& operator=(const COneLine&) = delete;
  ~COneLine() override = default;

  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

  // The line's anchor goes to the text origin and every block's anchor to
  // the common pivot (entireanchorx, entireanchory); then every block and
  // character returns to its resting values.
  virtual void PositionBlocks(const CTextRendererProperty& property);
  // Tweens of the blocks whose first character is start or later.
  virtual void ApplyTween(int32_t start, const CTweenInfo& info, std::deque<int32_t>& order,
                          std::deque<double>& rubyOrder, CHandleSet& handles);
  virtual void AddBlock(std::shared_ptr<COneBlock> block);
  // Null when the line is empty.
  virtual std::shared_ptr<COneBlock> PopBlock();
  virtual void Align(const CTextRendererProperty& property);
  // At (0, 0); null removes the attachment.
  virtual void Attach(std::shared_ptr<IDisplayObject> object);

  // Sum of the block widths.
  int32_t width = 0;
  // The tallest block, or the full line height once an empty line is aligned.
  int32_t height = 0;
  std::vector<std::shared_ptr<COneBlock>> blocks;
  std::shared_ptr<IDisplayObject> attached;
};

}  // namespace corvane

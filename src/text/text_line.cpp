/*
 * Holds one line of blocks while the renderer breaks text: AddBlock and PopBlock keep width as the
 * sum of block widths and height as the tallest block. Align, run when the line closes or at
 * layout, gives each block its x by the alignment mode and its y so that every block sits on the
 * line's bottom. PositionBlocks, run at layout once the line is placed, sets the anchors and
 * returns every block to its resting transform. The update and draw passes go to the blocks first,
 * then to the attached object.
 */
#include "text/text_line.h"

#include <algorithm>
#include <cmath>

#include "text/text_tween_info.h"

namespace corvane {

void CTextRenderer::COneLine::OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  // Blocks with nothing to update are passed over: their matrices are
  // brought up to date by the draw pass.
  for (const auto& block : blocks)
    if (block->TakesUpdates()) block->Update(local, effectiveAlpha);
  if (attached) attached->Update(local, effectiveAlpha);
}

void CTextRenderer::COneLine::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  for (const auto& block : blocks) block->Draw(local, effectiveAlpha);
  if (attached) attached->Draw(local, effectiveAlpha);
}

void CTextRenderer::COneLine::PositionBlocks(const CTextRendererProperty& property) {
  // The line turns (vertical text) about the text origin.
  SetAnchorX(SaturateToInt32(int64_t{property.left} - GetX()));
  SetAnchorY(SaturateToInt32(int64_t{property.top} - GetY()));
  // Every block scales and turns about one point of the whole text.
  const int64_t lineOffset = int64_t{GetY()} - property.top;
  for (const auto& block : blocks) {
    block->SetAnchorX(SaturateToInt32(int64_t{property.entireanchorx} - block->x));
    block->SetAnchorY(SaturateToInt32(property.entireanchory - lineOffset - block->y));
    block->ApplyProperties();
  }
}

void CTextRenderer::COneLine::ApplyTween(int32_t start, const CTweenInfo& info, std::deque<int32_t>& order,
                                         std::deque<double>& rubyOrder, CHandleSet& handles) {
  for (const auto& block : blocks)
    if (block->FirstCharIndex() >= start) block->ApplyTween(info, order, rubyOrder, handles);
}

void CTextRenderer::COneLine::AddBlock(std::shared_ptr<COneBlock> block) {
  if (!block) return;
  width = SaturateToInt32(int64_t{width} + block->width);
  height = std::max(height, block->height);
  blocks.push_back(std::move(block));
}

std::shared_ptr<CTextRenderer::COneBlock> CTextRenderer::COneLine::PopBlock() {
  if (blocks.empty()) return nullptr;
  std::shared_ptr<COneBlock> block = std::move(blocks.back());
  blocks.pop_back();
  width = SaturateToInt32(int64_t{width} - block->width);
  // The popped block may have been the tallest, so the height is found again from the rest; an
  // emptied line gets 0.
  height = 0;
  for (const auto& rest : blocks) height = std::max(height, rest->height);
  return block;
}

void CTextRenderer::COneLine::Align(const CTextRendererProperty& property) {
  int32_t mode = property.Align;
  // Fewer than two blocks leave no gap to spread the room over.
  if (mode == kAlignEqualize && blocks.size() < 2) mode = kAlignLeft;
  const int64_t room = int64_t{property.width} - width;
  if (mode == kAlignEqualize) {
    // Width 100 with three blocks of 20 gives room 40, gap 20 and x 0, 40, 80; room is negative
    // when a hung block widened the line.
    const double gap = static_cast<double>(room) / static_cast<double>(blocks.size() - 1);
    double position = 0;
    for (const auto& block : blocks) {
      block->x = SaturateToInt32(static_cast<int64_t>(std::floor(position)));
      position += block->width + gap;
    }
  } else {
    int64_t position = 0;
    if (mode == kAlignCenter) position = room / 2;
    if (mode == kAlignRight) position = room;
    for (const auto& block : blocks) {
      block->x = SaturateToInt32(position);
      position += block->width;
    }
  }
  // An empty line (two line breaks in a row) still takes a full line.
  if (height == 0) height = FullLineHeight(property);
  for (const auto& block : blocks) block->y = height - block->height;
  // Vertical text turns the whole line about the anchor PositionBlocks set at the text origin.
  if (property.vertical) SetRotate(90);
}

void CTextRenderer::COneLine::Attach(std::shared_ptr<IDisplayObject> object) {
  attached = std::move(object);
  if (!attached) return;
  attached->SetLeft(0);
  attached->SetTop(0);
}

}  // namespace corvane

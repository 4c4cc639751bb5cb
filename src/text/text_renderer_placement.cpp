// Line breaking: placing a block on the current line, wrapping, hanging and
// pulling blocks back from the previous line.
//
// Whenever blocks that are already placed would move to another line, the
// page-height test comes first, for the line as it would be after the move.
// A page that is full then rejects only the new block; what was placed
// before stays where it was, so a caller that clears the page and prints
// the rest loses nothing.
#include <algorithm>
#include <vector>

#include "text/text_line.h"
#include "text/text_renderer.h"

namespace corvane {
namespace {

using CBlockPtr = std::shared_ptr<CTextRenderer::COneBlock>;

// Height of the first keep blocks of line once aligned.
int32_t AlignedHeightOfFirst(const CTextRenderer::COneLine& line, size_t keep, const CTextRendererProperty& property) {
  int32_t height = 0;
  for (size_t i = 0; i < keep; ++i) height = std::max(height, line.blocks[i]->height);
  return height != 0 ? height : FullLineHeight(property);
}

// Takes the blocks from index first on off the end of line, in text order.
std::vector<CBlockPtr> PopFrom(CTextRenderer::COneLine& line, size_t first) {
  std::vector<CBlockPtr> taken;
  while (line.blocks.size() > first) taken.push_back(line.PopBlock());
  std::reverse(taken.begin(), taken.end());
  return taken;
}

}  // namespace

int32_t CTextRenderer::HeightBefore(size_t lineNumber) const {
  int64_t height = 0;
  for (size_t i = 0; i < lineNumber && i < lines.size(); ++i) height += lines[i]->height;
  return SaturateToInt32(height);
}

void CTextRenderer::RefreshUsedHeight() { usedHeight = HeightBefore(static_cast<size_t>(lineIndex)); }

bool CTextRenderer::StartsLine(const COneLine& line) const {
  if (line.blocks.empty()) return true;
  return !indentStack.empty() && line.blocks.size() == 1 && line.blocks.front()->IsSpacer();
}

bool CTextRenderer::HangFits(const COneLine& previous, const COneLine& current, const COneBlock& block) const {
  const int64_t height = int64_t{HeightBefore(static_cast<size_t>(lineIndex) - 1)} +
                         std::max(previous.height, block.height) + current.height;
  return height <= property.height;
}

bool CTextRenderer::PlaceBlock(std::shared_ptr<COneBlock> block) {
  laidOut = false;
  if (!block) return false;
  COneLine& line = *lines.back();
  // An empty line takes any block: wrapping would only open another empty line.
  if (!line.blocks.empty() && property.width < int64_t{line.width} + block->width)
    return WrapAndPlace(std::move(block));

  RefreshUsedHeight();
  if (property.height < int64_t{usedHeight} + block->height) return true;

  if ((block->flags & kFlagHeadProhibited) && lineIndex != 0 && StartsLine(line)) {
    COneLine& previous = *lines[static_cast<size_t>(lineIndex) - 1];
    // Hanging past the right margin, once per line: a line already wider
    // than the text area takes no second hanging character.
    if (property.hung && !pulledBack && previous.width != 0 && previous.width <= property.width &&
        HangFits(previous, line, *block)) {
      previous.AddBlock(std::move(block));
      previous.Align(property);
      RefreshUsedHeight();
      return false;
    }
    if (previous.blocks.size() > 1) return PullBackAndPlace(std::move(block));
  }
  pulledBack = false;
  line.AddBlock(std::move(block));
  return false;
}

bool CTextRenderer::WrapAndPlace(std::shared_ptr<COneBlock> block) {
  COneLine& line = *lines.back();
  // Characters that may not end a line go down with the block that wrapped;
  // the line keeps at least its first block.
  size_t keep = line.blocks.size();
  while (keep >= 2 && (line.blocks[keep - 1]->flags & kFlagTailProhibited)) --keep;
  int64_t movedWidth = 0;
  int32_t movedHeight = 0;
  for (size_t i = keep; i < line.blocks.size(); ++i) {
    movedWidth += line.blocks[i]->width;
    movedHeight = std::max(movedHeight, line.blocks[i]->height);
  }
  // The indentation is given up when what goes on the new line would not
  // fit after it. Counting the carried blocks too keeps a carried opening
  // bracket from wrapping onto indented line after indented line.
  const bool keepIndent =
      !indentStack.empty() && !(property.width < int64_t{indentStack.back()} + movedWidth + block->width);
  const int32_t newHeight = std::max({keepIndent ? FullLineHeight(property) : 0, movedHeight, block->height});
  const int64_t pageHeight =
      int64_t{HeightBefore(static_cast<size_t>(lineIndex))} + AlignedHeightOfFirst(line, keep, property) + newHeight;
  if (property.height < pageHeight) return true;

  std::vector<CBlockPtr> moved = PopFrom(line, keep);
  StartNewLine();
  COneLine& next = *lines.back();
  if (keepIndent) {
    next.AddBlock(MakeSpacer(indentStack.back()));
  } else if (!indentStack.empty()) {
    indentStack.pop_back();
    closerStack.pop_back();
  }
  // They fitted on one line a moment ago; running them through the rules
  // again could only hang them back where they came from.
  for (CBlockPtr& carried : moved) next.AddBlock(std::move(carried));
  return PlaceBlock(std::move(block));
}

bool CTextRenderer::PullBackAndPlace(std::shared_ptr<COneBlock> block) {
  COneLine& previous = *lines[static_cast<size_t>(lineIndex) - 1];
  COneLine& line = *lines.back();
  // The previous line's last block comes down, and with it every block
  // before it that may not begin a line either; the line keeps its first.
  size_t keep = previous.blocks.size() - 1;
  while (keep > 1 && (previous.blocks[keep]->flags & kFlagHeadProhibited)) --keep;
  int64_t movedWidth = 0;
  int32_t movedHeight = 0;
  for (size_t i = keep; i < previous.blocks.size(); ++i) {
    movedWidth += previous.blocks[i]->width;
    movedHeight = std::max(movedHeight, previous.blocks[i]->height);
  }
  // The line holds nothing or only its indentation spacer; the spacer goes
  // when the blocks would not fit after it.
  const bool dropSpacer = !line.blocks.empty() && property.width < int64_t{line.width} + movedWidth + block->width;
  const int32_t newHeight = std::max({dropSpacer ? 0 : line.height, movedHeight, block->height});
  const int64_t pageHeight = int64_t{HeightBefore(static_cast<size_t>(lineIndex) - 1)} +
                             AlignedHeightOfFirst(previous, keep, property) + newHeight;
  if (property.height < pageHeight) return true;

  pulledBack = true;
  std::vector<CBlockPtr> moved = PopFrom(previous, keep);
  previous.Align(property);
  if (dropSpacer) {
    line.PopBlock();
    if (!indentStack.empty()) {
      indentStack.pop_back();
      closerStack.pop_back();
    }
  }
  for (CBlockPtr& carried : moved) line.AddBlock(std::move(carried));
  RefreshUsedHeight();
  return PlaceBlock(std::move(block));
}

}  // namespace corvane

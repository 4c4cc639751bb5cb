// Typing text in and clearing a page out: the typing order, the recipes
// applied to every line, and the handles of the tweens they make.
#include <algorithm>
#include <utility>

#include "text/text_line.h"
#include "text/text_renderer.h"
#include "text/text_tween_info.h"

namespace corvane {
namespace {

// A number in [0, bound) from raw generator output, without the bias of a
// plain remainder. Written out rather than left to a standard distribution,
// whose results differ between standard libraries: a headless run with a
// fixed seed shows the same order on every platform.
uint32_t UniformBelow(std::mt19937& generator, uint32_t bound) {
  const uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const uint32_t value = static_cast<uint32_t>(generator());
    if (value >= threshold) return value % bound;
  }
}

template <class T>
void FisherYates(std::deque<T>& queue, std::mt19937& generator) {
  for (size_t i = queue.size(); i > 1; --i)
    std::swap(queue[i - 1], queue[UniformBelow(generator, static_cast<uint32_t>(i))]);
}

}  // namespace

void CTextRenderer::ShuffleQueue(std::deque<int32_t>& queue) { FisherYates(queue, shuffle); }
void CTextRenderer::ShuffleQueue(std::deque<double>& queue) { FisherYates(queue, shuffle); }

void CTextRenderer::CollectOrder(int32_t start, std::deque<int32_t>& charOrder, std::deque<double>& rubyOrder,
                                 std::deque<int32_t>& blockOrder) {
  charOrder.clear();
  rubyOrder.clear();
  blockOrder.clear();
  int32_t n = 0;
  for (const auto& line : lines) {
    for (const auto& block : line->blocks) {
      if (block->FirstCharIndex() < start) continue;
      const int32_t base = n;
      for (size_t i = 0; i < block->chars.size(); ++i) charOrder.push_back(n++);
      // Ruby characters are spread over the time their text takes.
      if (!block->rubyChars.empty()) {
        const double step = static_cast<double>(block->chars.size()) / static_cast<double>(block->rubyChars.size());
        for (size_t i = 0; i < block->rubyChars.size(); ++i) rubyOrder.push_back(base + step * static_cast<double>(i));
      }
    }
  }
  n = 0;
  for (const auto& line : lines) {
    for (const auto& block : line->blocks) {
      blockOrder.push_back(n);
      n += static_cast<int32_t>(block->chars.size());
    }
  }
}

void CTextRenderer::ApplyRecipes(const std::vector<CTweenInfo>& recipes, int32_t start, CHandleSet& handles) {
  // Skipping types every page in at once: no recipes, nothing to order.
  if (recipes.empty()) return;
  std::deque<int32_t> charOrder;
  std::deque<double> rubyOrder;
  std::deque<int32_t> blockOrder;
  CollectOrder(start, charOrder, rubyOrder, blockOrder);
  // One shuffle per call: every recipe of it follows the same random order.
  // Only a call with a random recipe draws from the generator.
  std::deque<int32_t> shuffledChars, shuffledBlocks;
  std::deque<double> shuffledRuby;
  if (std::any_of(recipes.begin(), recipes.end(), [](const CTweenInfo& info) { return info.randomdelay; })) {
    shuffledChars = charOrder;
    shuffledRuby = rubyOrder;
    shuffledBlocks = blockOrder;
    ShuffleQueue(shuffledChars);
    ShuffleQueue(shuffledRuby);
    ShuffleQueue(shuffledBlocks);
  }
  for (const CTweenInfo& info : recipes) {
    std::deque<int32_t> order = info.entire ? (info.randomdelay ? shuffledBlocks : blockOrder)
                                            : (info.randomdelay ? shuffledChars : charOrder);
    std::deque<double> rubyQueue = info.randomdelay ? shuffledRuby : rubyOrder;
    for (const auto& line : lines) line->ApplyTween(start, info, order, rubyQueue, handles);
  }
}

void CTextRenderer::StartTweens(const std::vector<CTweenInfo>& inTweens, bool continueTyping) {
  if (!laidOut) Layout();
  if (!continueTyping) typedCount = 0;
  ApplyRecipes(inTweens, typedCount, inHandles);
  typedCount = charCount;
}

void CTextRenderer::FinishTweens() {
  CTweenRegistry& registry = CTweenRegistry::Instance();
  for (TweenHandle handle : inHandles) registry.FinishTween(handle);
  inHandles.clear();
}

void CTextRenderer::FinishTweensAndRelayout() {
  FinishTweens();
  laidOut = false;
}

bool CTextRenderer::IsTypingDone() const {
  const CTweenRegistry& registry = CTweenRegistry::Instance();
  for (TweenHandle handle : inHandles)
    if (registry.IsTweenRunning(handle)) return false;
  return true;
}

bool CTextRenderer::IsClearDone() const {
  const CTweenRegistry& registry = CTweenRegistry::Instance();
  for (TweenHandle handle : outHandles)
    if (registry.IsTweenRunning(handle)) return false;
  return true;
}

void CTextRenderer::ClearPage() { ClearPage({}); }

void CTextRenderer::ClearPage(const std::vector<CTweenInfo>& outTweens) {
  if (charCount == 0 && lineIndex == 0) return;
  FinishTweens();
  CTweenRegistry& registry = CTweenRegistry::Instance();
  for (TweenHandle handle : outHandles) registry.FinishTween(handle);
  oldLines.clear();
  outHandles.clear();

  if (!outTweens.empty()) {
    if (!laidOut) Layout();
    ApplyRecipes(outTweens, 0, outHandles);
    // The old page stays drawn under the new one while it clears, until
    // the next clear.
    oldLines = std::move(lines);
  }
  lines.clear();

  laidOut = false;
  charCount = 0;
  typedCount = 0;
  lineIndex = 0;
  usedHeight = 0;
  lines.push_back(CreateLine());
  // An open bracket stays open across pages.
  if (!indentStack.empty()) lines.back()->AddBlock(MakeSpacer(indentStack.back()));
}

}  // namespace corvane

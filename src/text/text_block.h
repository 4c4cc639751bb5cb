#pragma once
// One block of a line: the unit of line breaking. It holds the characters of
// its text row and of its ruby row, its place in the line and the block-level
// look (entire alpha, scale and rotation) taken from the style when it was
// made.
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "text/text_char.h"
#include "text/text_renderer.h"

namespace corvane {

// Shared (not only owned by its line) so that tweens can hold it weakly.
class CTextRenderer::COneBlock : public CDisplayObject, public std::enable_shared_from_this<CTextRenderer::COneBlock> {
 public:
  using COneChar = CTextRenderer::COneChar;

  // Makes the characters of text and ruby through owner.CreateChar, sets the
  // flags by owner's prohibition sets and indentation pairs, and measures
  // and places both rows. Empty text and ruby make a spacer: width 0, full
  // height.
  COneBlock(CTextRenderer& owner, std::string_view text, std::string_view ruby);
  COneBlock(const COneBlock&) = delete;
  COneBlock& operator=(const COneBlock&) = delete;
  ~COneBlock() override = default;

  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

  // Back to the resting position and look, characters included.
  virtual void ApplyProperties();
  virtual void ApplyTween(const CTweenInfo& info, std::deque<int32_t>& order, std::deque<double>& rubyOrder,
                          CHandleSet& handles);
  // After the block at (width, 0), or below it at (0, height); null removes
  // the attachment.
  virtual void Attach(std::shared_ptr<IDisplayObject> object, bool below);
  // Serial number of the first text character, 0 when there is none.
  virtual int32_t FirstCharIndex() const;
  // Advance of the last ruby character, else of the last text character, else 0.
  virtual int32_t LastAdvance() const;

  bool IsSpacer() const { return chars.empty() && rubyChars.empty(); }

  int32_t width = 0;
  int32_t height = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t flags = 0;
  std::vector<std::shared_ptr<COneChar>> chars;
  std::vector<std::shared_ptr<COneChar>> rubyChars;
  // The block-level look, copied from entirealpha, entirexscale,
  // entireyscale and entirerotate.
  int32_t entireAlpha = 255;
  int32_t entireXScale = kScaleOne;
  int32_t entireYScale = kScaleOne;
  int32_t entireRotate = 0;
  int32_t style = 0;
  std::shared_ptr<IDisplayObject> attached;
  // Some character takes the update pass (a link's hit layer).
  bool charsTakeUpdates = false;

  // Whether the update pass has anything to do in this block.
  bool TakesUpdates() const { return charsTakeUpdates || attached; }

 private:
  void MakeRow(CTextRenderer& owner, std::string_view text, bool isRuby);
  void Measure(const CTextRendererProperty& property);
};

}  // namespace corvane

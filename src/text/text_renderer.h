#pragma once
// The text of one message layer. Text arrives a piece at a time, is cut into
// blocks (one character, a word of ASCII letters, a ruby group or a spacer),
// measured with the glyph source and broken into lines by width with the
// Japanese rules: characters that may not begin or end a line, hanging
// punctuation and indentation after an opening bracket. Every character is a
// display object of its own showing its cell of the glyph atlas, so typing
// in and clearing out are tweens on characters or blocks.
//
// The tree is renderer -> lines -> blocks -> characters; the nested class
// names are CTextRenderer::COneLine, COneLine::COneBlock and
// COneBlock::COneChar. The three are declared here and defined in
// text_line.h, text_block.h and text_char.h; the tween recipe in
// text_tween_info.h.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_object_base.h"
#include "display/layer_factory.h"
#include "motion/tween_registry.h"
#include "text/glyph_source.h"
#include "text/text_property.h"

namespace corvane {

class CTextRenderer : public CDisplayObject {
 public:
  using CProperty = CTextRendererProperty;
  class COneLine;
  // Reached as COneLine::COneBlock and COneBlock::COneChar as well.
  class COneBlock;
  class COneChar;
  class CTweenInfo;

  // Ordered sets of characters, each the bytes of one character.
  using CCharSet = std::set<std::string>;
  // Opening character -> closing character.
  using CIndentPairs = std::map<std::string, std::string>;
  using CHandleSet = std::set<TweenHandle>;

  // Block flags.
  enum EBlockFlag : int32_t {
    kFlagHeadProhibited = 1,  // may not begin a line
    kFlagTailProhibited = 2,  // may not end a line
    kFlagOpensIndent = 4,     // an opening character of the indentation pairs
    kFlagClosesIndent = 8,    // the closing character awaited innermost
  };

  // Results of AddBlock and Print besides the character count.
  static constexpr int kBlockTooWide = -1;
  static constexpr int kPageFull = -2;
  // The longest run of ASCII letters Print keeps in one block.
  static constexpr size_t kMaxWordBytes = 1023;
  // Shuffles of a fresh renderer are the same in every run.
  static constexpr uint32_t kDefaultShuffleSeed = 5489u;

  CTextRenderer(std::shared_ptr<IGlyphSource> glyphSource, std::shared_ptr<ILayerFactory> layerFactory);
  CTextRenderer(const CTextRenderer&) = delete;
  CTextRenderer& operator=(const CTextRenderer&) = delete;
  // Cancels the typing and clearing tweens first: they must not outlive
  // the characters they move (a reset or a load drops the renderer while
  // its text is still typing).
  ~CTextRenderer() override;

  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;

  // An empty set stands for the defaults of the current charset.
  virtual void SetProhibitChars(const CCharSet& head, const CCharSet& tail);
  virtual void ResetProhibitChars();
  virtual void SetIndentPairs(const CIndentPairs& pairs, bool nest);
  virtual int GetCharset() const;
  // Also tells the glyph source and resets the prohibition sets.
  virtual void SetCharset(int newCharset);

  // True when the page is full; the block is then dropped.
  virtual bool PlaceBlock(std::shared_ptr<COneBlock> block);
  // The new character count, or kBlockTooWide / kPageFull with *rest (when
  // given) the byte position of the block that did not go in.
  virtual int Print(std::string_view text, size_t* rest);
  int Print(std::string_view text) { return Print(text, nullptr); }
  // The new character count, kBlockTooWide or kPageFull.
  virtual int AddBlock(std::string_view text, std::string_view ruby);
  virtual void NewLine();
  virtual void ClearPage(const std::vector<CTweenInfo>& outTweens);
  void ClearPage();
  virtual void StartTweens(const std::vector<CTweenInfo>& inTweens, bool continueTyping);
  virtual void FinishTweens();
  virtual void FinishTweensAndRelayout();

  virtual int32_t GetLineIndex() const { return lineIndex; }
  virtual int32_t GetLineBlockCount() const;
  virtual int32_t GetMaxLineWidth() const;
  virtual int32_t GetUsedHeight() const;

  // Hangs object (the click-wait glyph) after the text; null only removes
  // what hangs there now.
  virtual void Attach(std::shared_ptr<IDisplayObject> object);
  virtual bool IsTypingDone() const;
  virtual bool IsClearDone() const;

  virtual std::unique_ptr<COneLine> CreateLine();
  virtual std::shared_ptr<COneBlock> CreateBlock(std::string_view text, std::string_view ruby);
  virtual std::shared_ptr<COneChar> CreateChar(int code, bool isRuby);

  virtual void Layout();
  // The typing order of the page from character serial number start on:
  // one entry per text character, one (fractional) per ruby character, and
  // one per block of the whole page.
  virtual void CollectOrder(int32_t start, std::deque<int32_t>& charOrder, std::deque<double>& rubyOrder,
                            std::deque<int32_t>& blockOrder);

  const CProperty& GetProperty() const { return property; }
  // Takes effect for the blocks made from now on and at the next layout.
  void SetProperty(const CProperty& value) { property = value; }
  const CCharSet& GetHeadProhibited() const { return headProhibited; }
  const CCharSet& GetTailProhibited() const { return tailProhibited; }
  const std::vector<std::unique_ptr<COneLine>>& GetLines() const { return lines; }
  const std::vector<std::unique_ptr<COneLine>>& GetOldLines() const { return oldLines; }
  const CHandleSet& GetTypingHandles() const { return inHandles; }
  const CHandleSet& GetClearingHandles() const { return outHandles; }
  int32_t GetCharCount() const { return charCount; }
  bool IsLaidOut() const { return laidOut; }
  // Headless runs and tests want the same "random" order every time.
  void SetShuffleSeed(uint32_t seed) { shuffle.seed(seed); }

 protected:
  const std::shared_ptr<IGlyphSource>& GetGlyphSource() const { return glyphSource; }
  const std::shared_ptr<ILayerFactory>& GetLayerFactory() const { return layerFactory; }

 private:
  // Moves blocks to a new line when block does not fit after the current one.
  bool WrapAndPlace(std::shared_ptr<COneBlock> block);
  // Takes blocks back from the previous line so that block does not begin one.
  bool PullBackAndPlace(std::shared_ptr<COneBlock> block);
  bool HangFits(const COneLine& previous, const COneLine& current, const COneBlock& block) const;
  bool StartsLine(const COneLine& line) const;
  std::shared_ptr<COneBlock> MakeSpacer(int32_t width);
  void StartNewLine();
  // Sum of the heights of the lines before the current one, from the lines
  // themselves: hanging and pulling back change earlier lines.
  void RefreshUsedHeight();
  int32_t HeightBefore(size_t lineNumber) const;
  void ApplyRecipes(const std::vector<CTweenInfo>& recipes, int32_t start, CHandleSet& handles);
  void ShuffleQueue(std::deque<int32_t>& queue);
  void ShuffleQueue(std::deque<double>& queue);

  std::shared_ptr<IGlyphSource> glyphSource;
  std::shared_ptr<ILayerFactory> layerFactory;
  CProperty property;
  CCharSet headProhibited;
  CCharSet tailProhibited;
  CIndentPairs indentPairs;
  bool indentNest = false;
  int charset = 0;
  bool laidOut = false;
  bool afterNewLine = false;
  bool pulledBack = false;
  std::deque<std::string> closerStack;
  std::deque<int32_t> indentStack;
  int32_t lineIndex = 0;
  int32_t usedHeight = 0;
  int32_t charCount = 0;
  int32_t typedCount = 0;
  std::vector<std::unique_ptr<COneLine>> lines;
  std::vector<std::unique_ptr<COneLine>> oldLines;
  CHandleSet inHandles;
  CHandleSet outHandles;
  std::mt19937 shuffle{kDefaultShuffleSeed};
};

// Height of a line with nothing on it, and of every block: both rows with
// their spacing, plus the room the shadow (2) and the outline (4) take.
int32_t FullLineHeight(const CTextRendererProperty& property);

// Style values come from scripts: sums of them saturate instead of wrapping.
inline int32_t SaturateToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace corvane

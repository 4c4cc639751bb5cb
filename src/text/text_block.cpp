/*
 * Builds and lays out one block of a line. The constructor copies the block-level look from the
 * owner's property and flags a one-character block for prohibition or indentation. It then makes
 * the text and ruby rows through the owner's glyph source and CreateChar, and measures them.
 * Measure lines the wider row up from x 0 and spreads the narrower one over the difference. Each
 * block built reads and clears the owner's afterNewLine.
 */
#include "text/text_block.h"

#include <cmath>
#include <string>

#include "base/charset.h"
#include "text/text_tween_info.h"

namespace corvane {
namespace {

using COneChar = CTextRenderer::COneChar;

// Measure treats this total as the row's span, including the kerning after the last character.
int64_t SumOfAdvances(const std::vector<std::shared_ptr<COneChar>>& row) {
  int64_t sum = 0;
  for (const auto& c : row) sum += c->GetAdvance();
  return sum;
}

// Places each character at the total of the advances before it: advances 10, 12 and 10 give x = 0,
// 10 and 22.
void SideBySide(const std::vector<std::shared_ptr<COneChar>>& row) {
  int64_t position = 0;
  for (const auto& c : row) {
    c->x = SaturateToInt32(position);
    position += c->GetAdvance();
  }
}

// The narrower row shares the extra width out in equal gaps, one before each
// character and one after the last.
void Spread(const std::vector<std::shared_ptr<COneChar>>& row, int64_t extra) {
  // There is one more gap than there are characters, so 15 extra over three 8-wide characters
  // gives a gap of 3.75 and, floored, x = 3, 15 and 27.
  const double gap = static_cast<double>(extra) / static_cast<double>(row.size() + 1);
  double position = gap;
  for (const auto& c : row) {
    c->x = SaturateToInt32(static_cast<int64_t>(std::floor(position)));
    position += c->GetAdvance() + gap;
  }
}

}  // namespace

CTextRenderer::COneBlock::COneBlock(CTextRenderer& owner, std::string_view text, std::string_view ruby) {
  const CProperty& property = owner.property;
  entireAlpha = property.entirealpha;
  entireXScale = property.entirexscale;
  entireYScale = property.entireyscale;
  entireRotate = property.entirerotate;
  style = property.style;

  // Only a block of exactly one character can be prohibited or bracket an
  // indentation; a word or a ruby group never is.
  if (!text.empty() && CharLength(text.data(), text.data() + text.size(), owner.charset) == text.size()) {
    const std::string character(text);
    // The script broke the line here on purpose: no rule moves this block.
    if (!owner.afterNewLine) {
      if (owner.headProhibited.count(character)) flags |= kFlagHeadProhibited;
      if (owner.tailProhibited.count(character)) flags |= kFlagTailProhibited;
    }
    // An opener takes precedence; otherwise only the most recent pending closer on the owner's
    // stack is checked, so a closer that matches an older pair is not flagged.
    if (owner.indentPairs.count(character))
      flags |= kFlagOpensIndent;
    else if (!owner.closerStack.empty() && character == owner.closerStack.back())
      flags |= kFlagClosesIndent;
  }
  // Cleared for every block, so the exemption covers only the first block after a line break.
  owner.afterNewLine = false;

  // A zero size skips a row entirely; with both rows skipped the block is a spacer.
  if (property.size != 0 && !text.empty()) MakeRow(owner, text, false);
  if (property.rubysize != 0 && !ruby.empty()) MakeRow(owner, ruby, true);
  for (const auto* row : {&chars, &rubyChars})
    for (const auto& c : *row) charsTakeUpdates = charsTakeUpdates || c->TakesUpdates();
  Measure(property);
}

void CTextRenderer::COneBlock::MakeRow(CTextRenderer& owner, std::string_view text, bool isRuby) {
  if (!owner.glyphSource) return;
  const CProperty& property = owner.property;
  const std::string& face = isRuby ? property.rubyface : property.face;
  const uint8_t size = isRuby ? property.rubysize : property.size;
  const bool bold = (style & kTextStyleBold) != 0;
  const bool italic = (style & kTextStyleItalic) != 0;
  const bool underline = (style & kTextStyleUnderline) != 0;
  const bool strikeout = (style & kTextStyleStrikeout) != 0;
  IGlyphSource& source = *owner.glyphSource;
  // Choosing a font is costly in the real source; most blocks keep the one
  // the block before them chose.
  if (source.GetFace() != face || source.GetSize() != size || source.IsBold() != bold ||
      source.IsItalic() != italic || source.IsUnderline() != underline || source.IsStrikeout() != strikeout)
    source.SetFont(face, kShiftJisFontCharset, size, bold, italic, underline, strikeout);
  // Shadow and outline are set on every call, since the font comparison above does not cover them.
  source.SetShadow((style & kTextStyleShadow) != 0);
  source.SetOutline((style & kTextStyleOutline) != 0);

  std::vector<std::shared_ptr<COneChar>>& row = isRuby ? rubyChars : chars;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const size_t length = CharLength(p, end, owner.charset);
    std::shared_ptr<COneChar> c = owner.CreateChar(source.CharCode(std::string_view(p, length)), isRuby);
    // A null from CreateChar drops the character: it takes no place and no width in the row.
    if (c) row.push_back(std::move(c));
    p += length;
  }
}

void CTextRenderer::COneBlock::Measure(const CTextRendererProperty& property) {
  const int64_t textSum = SumOfAdvances(chars);
  const int64_t rubySum = SumOfAdvances(rubyChars);
  // The kerning after the last character of a row is not part of its ink.
  const int64_t textWidth = chars.empty() ? 0 : textSum - property.kerning;
  const int64_t rubyWidth = rubyChars.empty() ? 0 : rubySum - property.rubykerning;
  // The wider ink sets the width and starts at x 0. Text advances 20 and 20 with kerning 2 give
  // ink 38, and three 8-wide ruby characters with rubykerning 1 give 23. The width is then 40 and
  // the ruby spreads over 15.
  if (textWidth < rubyWidth) {
    width = SaturateToInt32(rubySum);
    SideBySide(rubyChars);
    Spread(chars, rubyWidth - textWidth);
  } else if (rubyWidth < textWidth) {
    width = SaturateToInt32(textSum);
    SideBySide(chars);
    Spread(rubyChars, textWidth - rubyWidth);
  } else {
    width = SaturateToInt32(textSum);
    SideBySide(chars);
    SideBySide(rubyChars);
  }

  height = FullLineHeight(property);
  // Text sits below the ruby size and both spacings, plus 0 to 3 taken from style bits 1 and 2;
  // rubysize 10, spacetop 2 and spacemiddle 1, with those bits clear, give 13.
  const int32_t textTop = SaturateToInt32(int64_t{property.rubysize} + property.spacetop + property.spacemiddle +
                                          ((style >> 1) & 3));
  for (const auto& c : chars) c->y = textTop;
  for (const auto& c : rubyChars) c->y = property.spacetop;
}

void CTextRenderer::COneBlock::OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  // Ruby characters go first here and in OnDraw; the attachment is updated even when the
  // characters are skipped.
  if (charsTakeUpdates) {
    for (const auto& c : rubyChars) c->Update(local, effectiveAlpha);
    for (const auto& c : chars) c->Update(local, effectiveAlpha);
  }
  if (attached) attached->Update(local, effectiveAlpha);
}

void CTextRenderer::COneBlock::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  for (const auto& c : rubyChars) c->Draw(local, effectiveAlpha);
  for (const auto& c : chars) c->Draw(local, effectiveAlpha);
  if (attached) attached->Draw(local, effectiveAlpha);
}

void CTextRenderer::COneBlock::ApplyProperties() {
  // Returns the block to its laid-out x and y and to the look copied at construction, then resets
  // every character.
  SetLeft(x);
  SetTop(y);
  SetAlpha(entireAlpha);
  SetXScale(entireXScale);
  SetYScale(entireYScale);
  SetRotate(entireRotate);
  for (const auto& c : chars) c->ApplyProperties();
  for (const auto& c : rubyChars) c->ApplyProperties();
}

void CTextRenderer::COneBlock::ApplyTween(const CTweenInfo& info, std::deque<int32_t>& order,
                                          std::deque<double>& rubyOrder, CHandleSet& handles) {
  // A queue running short (it never should) delays nothing further.
  auto next = [](auto& queue) {
    double front = 0;
    if (!queue.empty()) {
      front = static_cast<double>(queue.front());
      queue.pop_front();
    }
    return front;
  };
  auto keep = [&handles](TweenHandle handle) {
    if (handle != 0) handles.insert(handle);
  };
  // Every character uses up a position, even one without a glyph, so later positions stay matched
  // to their characters; a whole-block tween takes just one position from order.
  if (info.entire) {
    const double position = next(order);
    // A block not made by make_shared cannot be held weakly, so it gets no tween.
    if (std::shared_ptr<COneBlock> self = weak_from_this().lock()) keep(info.MakeTween(self, info.DelayAt(position)));
    return;
  }
  for (const auto& c : chars) {
    const double position = next(order);
    if (c->HasGlyph()) keep(info.MakeTween(c, info.DelayAt(position)));
  }
  for (const auto& c : rubyChars) {
    const double position = next(rubyOrder);
    if (c->HasGlyph()) keep(info.MakeTween(c, info.DelayAt(position)));
  }
}

void CTextRenderer::COneBlock::Attach(std::shared_ptr<IDisplayObject> object, bool below) {
  attached = std::move(object);
  if (!attached) return;
  // Placed from width and height as they are now; later changes to them do not move the
  // attachment.
  attached->SetLeft(below ? 0 : width);
  attached->SetTop(below ? height : 0);
}

int32_t CTextRenderer::COneBlock::FirstCharIndex() const { return chars.empty() ? 0 : chars.front()->index; }

int32_t CTextRenderer::COneBlock::LastAdvance() const {
  if (!rubyChars.empty()) return rubyChars.back()->GetAdvance();
  if (!chars.empty()) return chars.back()->GetAdvance();
  return 0;
}

}  // namespace corvane

/*
 * Feeds text into the line tree: Print cuts a string into blocks, AddBlock makes each with
 * CreateBlock, hands it to PlaceBlock and keeps the indentation stacks, and NewLine closes the
 * current line by aligning it. Characters take their serial numbers from charCount as blocks are
 * made, so a rejected block gives its numbers back. Layout is lazy: each placement clears laidOut,
 * and the next update or draw pass stacks the lines, sets the common pivot and repositions every
 * block. The destructor cancels every tween whose handle the renderer still holds.
 */
#include "text/text_renderer.h"

#include <algorithm>

#include "base/charset.h"
#include "text/text_line.h"
#include "text/text_tween_info.h"

namespace corvane {
namespace {

// The default prohibition sets. The Japanese characters are kept as the
// bytes of each charset that has them; EUC-JP and unknown charsets get the
// ASCII ones only.
constexpr const char* kAsciiHead[] = {"!", "?", "%", ")", "]", "}", ",", ".", ":", ";"};
constexpr const char* kAsciiTail[] = {"(", "[", "{"};
// 、 。 ， ． ・ ： ； ！ ？ 」 』 ） ｝ 〕 ］ 】
constexpr const char* kShiftJisHead[] = {"\x81\x41", "\x81\x42", "\x81\x43", "\x81\x44", "\x81\x45", "\x81\x46",
                                         "\x81\x47", "\x81\x49", "\x81\x48", "\x81\x76", "\x81\x78", "\x81\x6A",
                                         "\x81\x70", "\x81\x6C", "\x81\x6E", "\x81\x7A"};
constexpr const char* kUtf8Head[] = {"\xE3\x80\x81", "\xE3\x80\x82", "\xEF\xBC\x8C", "\xEF\xBC\x8E",
                                     "\xE3\x83\xBB", "\xEF\xBC\x9A", "\xEF\xBC\x9B", "\xEF\xBC\x81",
                                     "\xEF\xBC\x9F", "\xE3\x80\x8D", "\xE3\x80\x8F", "\xEF\xBC\x89",
                                     "\xEF\xBD\x9D", "\xE3\x80\x95", "\xEF\xBC\xBD", "\xE3\x80\x91"};
// 「 『 （ ｛ 〔 ［ 【
constexpr const char* kShiftJisTail[] = {"\x81\x75", "\x81\x77", "\x81\x69", "\x81\x6F",
                                         "\x81\x6B", "\x81\x6D", "\x81\x79"};
constexpr const char* kUtf8Tail[] = {"\xE3\x80\x8C", "\xE3\x80\x8E", "\xEF\xBC\x88", "\xEF\xBD\x9B",
                                     "\xE3\x80\x94", "\xEF\xBC\xBB", "\xE3\x80\x90"};

template <size_t N>
void Insert(CTextRenderer::CCharSet& set, const char* const (&characters)[N]) {
  for (const char* c : characters) set.insert(c);
}

// Bytes of multi-byte characters fall outside these ranges, so only ASCII letters join a word.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

int32_t FullLineHeight(const CTextRendererProperty& property) {
  // Summed in 64 bits and saturated: rubysize 8 and size 24 with no spacing give 32, a shadow
  // makes it 34, shadow and outline 38.
  int64_t height = int64_t{property.rubysize} + property.size + property.spacetop + property.spacemiddle +
                   property.spacebottom;
  if (property.style & kTextStyleShadow) height += 2;
  if (property.style & kTextStyleOutline) height += 4;
  return SaturateToInt32(height);
}

CTextRenderer::CTextRenderer(std::shared_ptr<IGlyphSource> glyphSource, std::shared_ptr<ILayerFactory> layerFactory)
    : glyphSource(std::move(glyphSource)), layerFactory(std::move(layerFactory)) {
  // The renderer starts with a current line, lines.back(), which the other methods use without
  // checking.
  lines.push_back(CreateLine());
  ResetProhibitChars();
}

CTextRenderer::~CTextRenderer() {
  CTweenRegistry& registry = CTweenRegistry::Instance();
  for (TweenHandle handle : inHandles) registry.CancelTween(handle);
  for (TweenHandle handle : outHandles) registry.CancelTween(handle);
}

void CTextRenderer::OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  // Placement only clears laidOut; the first pass after a change lays the text out.
  if (!laidOut) Layout();
  for (const auto& line : oldLines) line->Update(local, effectiveAlpha);
  for (const auto& line : lines) line->Update(local, effectiveAlpha);
}

void CTextRenderer::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) {
  if (!laidOut) Layout();
  // The page being cleared lies under the new one.
  for (const auto& line : oldLines) line->Draw(local, effectiveAlpha);
  for (const auto& line : lines) line->Draw(local, effectiveAlpha);
}

void CTextRenderer::SetProhibitChars(const CCharSet& head, const CCharSet& tail) {
  headProhibited.clear();
  tailProhibited.clear();
  // The ASCII set is always part of the defaults; a charset's own characters are added only for
  // Shift_JIS and UTF-8.
  if (head.empty()) {
    Insert(headProhibited, kAsciiHead);
    if (charset == kCharsetShiftJis) Insert(headProhibited, kShiftJisHead);
    if (charset == kCharsetUtf8) Insert(headProhibited, kUtf8Head);
  } else {
    headProhibited = head;
  }
  if (tail.empty()) {
    Insert(tailProhibited, kAsciiTail);
    if (charset == kCharsetShiftJis) Insert(tailProhibited, kShiftJisTail);
    if (charset == kCharsetUtf8) Insert(tailProhibited, kUtf8Tail);
  } else {
    tailProhibited = tail;
  }
}

void CTextRenderer::ResetProhibitChars() { SetProhibitChars({}, {}); }

void CTextRenderer::SetIndentPairs(const CIndentPairs& pairs, bool nest) {
  indentPairs = pairs;
  indentNest = nest;
}

int CTextRenderer::GetCharset() const { return charset; }

void CTextRenderer::SetCharset(int newCharset) {
  charset = newCharset;
  if (glyphSource) glyphSource->SetCharset(newCharset);
  // Sets chosen with SetProhibitChars are replaced by the new charset's defaults.
  ResetProhibitChars();
}

int CTextRenderer::Print(std::string_view text, size_t* rest) {
  const char* end = text.data() + text.size();
  size_t position = 0;
  while (position < text.size()) {
    size_t length = CharLength(text.data() + position, end, charset);
    // A word is placed whole: a line never breaks inside a run of letters.
    if (length == 1 && IsAsciiLetter(text[position])) {
      // "Hello world" becomes the blocks "Hello", " " and "world"; a run longer than kMaxWordBytes
      // goes in as several blocks.
      while (position + length < text.size() && length < kMaxWordBytes && IsAsciiLetter(text[position + length]))
        ++length;
    }
    const int result = AddBlock(text.substr(position, length), {});
    if (result < 0) {
      // The caller can clear the page and print text.substr(*rest) without losing anything.
      if (rest) *rest = position;
      return result;
    }
    position += length;
  }
  return charCount;
}

int CTextRenderer::AddBlock(std::string_view text, std::string_view ruby) {
  // A block that begins with a line break is only that break; the rest of its text is not placed.
  if (!text.empty() && text.front() == '\n') {
    NewLine();
    return charCount;
  }
  // Making the block's characters advances charCount; on rejection it is put back so the next page
  // numbers on from here.
  const int32_t countBefore = charCount;
  std::shared_ptr<COneBlock> block = CreateBlock(text, ruby);
  if (!block) return charCount;
  // A block wider than the whole text area fits on no line, so it is refused before any placement.
  if (property.width < block->width) {
    charCount = countBefore;
    return kBlockTooWide;
  }
  const int32_t flags = block->flags;
  if (PlaceBlock(std::move(block))) {
    charCount = countBefore;
    return kPageFull;
  }
  // An opener opens a level only when none is open or nesting is on; the two stacks grow and
  // shrink together.
  if ((flags & kFlagOpensIndent) && (closerStack.empty() || indentNest)) {
    // Wrapped text continues where the opening character ended.
    indentStack.push_back(lines.back()->width);
    closerStack.push_back(indentPairs[std::string(text)]);
  } else if ((flags & kFlagClosesIndent) && !closerStack.empty()) {
    indentStack.pop_back();
    closerStack.pop_back();
  }
  return charCount;
}

void CTextRenderer::NewLine() {
  // The current line gets aligned here, so the layout must be redone.
  laidOut = false;
  afterNewLine = true;
  StartNewLine();
  // No width test: the page-height test comes with the next block.
  if (!indentStack.empty()) lines.back()->AddBlock(MakeSpacer(indentStack.back()));
}

void CTextRenderer::StartNewLine() {
  lines.back()->Align(property);
  // lineIndex follows the new last line, and usedHeight becomes the sum of the lines before it.
  ++lineIndex;
  lines.push_back(CreateLine());
  RefreshUsedHeight();
}

std::shared_ptr<CTextRenderer::COneBlock> CTextRenderer::MakeSpacer(int32_t width) {
  // A spacer is no character the script wrote: it must not use up the
  // "just after a line break" state that the next real block looks at.
  const bool wasAfterNewLine = afterNewLine;
  std::shared_ptr<COneBlock> spacer = CreateBlock({}, {});
  afterNewLine = wasAfterNewLine;
  // The width is set before any line adds the spacer, so the line's width sum counts the
  // indentation.
  if (spacer) spacer->width = width;
  return spacer;
}

int32_t CTextRenderer::GetLineBlockCount() const { return static_cast<int32_t>(lines.back()->blocks.size()); }

int32_t CTextRenderer::GetMaxLineWidth() const {
  int32_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line->width);
  return widest;
}

int32_t CTextRenderer::GetUsedHeight() const {
  // Lines before the current one plus the current line's height so far.
  return SaturateToInt32(int64_t{usedHeight} + lines.back()->height);
}

void CTextRenderer::Attach(std::shared_ptr<IDisplayObject> object) {
  // Whatever hangs anywhere is taken off first, so this renderer's Attach leaves at most one
  // object hanging.
  for (const auto& line : lines) {
    for (const auto& block : line->blocks) block->Attach(nullptr, false);
    line->Attach(nullptr);
  }
  if (!object) return;
  COneLine& line = *lines.back();
  if (line.blocks.empty()) {
    line.Attach(std::move(object));
    return;
  }
  const int64_t lineWidth = line.width;
  const bool fitsAfter = property.hung ? lineWidth <= property.width
                                       : lineWidth + object->GetWidth() <= property.width;
  if (fitsAfter)
    line.blocks.back()->Attach(std::move(object), false);
  else
    line.blocks.front()->Attach(std::move(object), true);
}

std::unique_ptr<CTextRenderer::COneLine> CTextRenderer::CreateLine() { return std::make_unique<COneLine>(); }

std::shared_ptr<CTextRenderer::COneBlock> CTextRenderer::CreateBlock(std::string_view text, std::string_view ruby) {
  return std::make_shared<COneBlock>(*this, text, ruby);
}

std::shared_ptr<CTextRenderer::COneChar> CTextRenderer::CreateChar(int code, bool isRuby) {
  return std::make_shared<COneChar>(*this, code, isRuby);
}

void CTextRenderer::Layout() {
  if (laidOut) return;
  COneLine& current = *lines.back();
  // Lines closed by StartNewLine are already aligned; the current one is aligned here unless
  // empty, and an empty one keeps height 0.
  if (!current.blocks.empty()) current.Align(property);
  int64_t total = 0;
  int32_t widest = 0;
  for (const auto& line : lines) {
    line->SetLeft(property.left);
    // Each line sits below the heights of the lines above it.
    line->SetTop(SaturateToInt32(property.top + total));
    widest = std::max(widest, line->width);
    total += line->height;
  }
  if (property.anchorcenter) {
    // The pivot of the block transforms moves to the middle of the text as
    // the alignment placed it.
    switch (property.Align) {
      case kAlignRight:
        property.entireanchorx = SaturateToInt32(int64_t{property.width} - widest / 2);
        break;
      case kAlignCenter:
      case kAlignEqualize:
        property.entireanchorx = property.width / 2;
        break;
      default:
        // Left alignment: the middle of the widest line.
        property.entireanchorx = widest / 2;
        break;
    }
    property.entireanchory = SaturateToInt32(total / 2);
  }
  // Blocks take their anchors from the pivot just computed, so this comes last.
  for (const auto& line : lines) line->PositionBlocks(property);
  laidOut = true;
}

}  // namespace corvane

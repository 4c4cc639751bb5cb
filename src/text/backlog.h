#pragma once
// The pages the reader has read, kept as the message tags that built them,
// and shown again one at a time by replaying those tags into a message
// layer's renderer with the page-turn recipes. Pages outlive engine resets;
// the renderer does not, so it is held weakly and the engine closes the
// backlog before it drops its message layers.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "script/script_block.h"
#include "text/font_property.h"
#include "text/text_renderer.h"
#include "text/text_tween_info.h"

namespace corvane {

// Voice lines become links in the backlog: clicking one plays the voice
// again. That needs the link-aware renderer and the sound subsystem, which
// plug in here; without it voice text is only styled.
class IBacklogVoiceLinks {
 public:
  virtual ~IBacklogVoiceLinks() = default;
  // Starts a link over the text that follows, whose action runs a copy of
  // voice through the interpreter as an internal block (so nothing is
  // recorded) and then makes the renderer's links clickable again.
  virtual void BeginVoiceLink(CTextRenderer& renderer, const CScriptBlock& voice) = 0;
  virtual void EndVoiceLink(CTextRenderer& renderer) = 0;
};

class CBackLog : public ISerializable {
 public:
  using CFontList = std::deque<CFontProperty>;
  using CPage = std::vector<CScriptBlock>;
  using CTweenList = std::vector<CTextRenderer::CTweenInfo>;

  // The 102nd page pushes out the oldest.
  static constexpr size_t kMaxPages = 101;

  // Stores a page unless it printed nothing. With includeFonts the page
  // keeps its font tags and as much of pageFontStack as its unmatched
  // /font tags reach below its start; defaultFont is what its fontinit
  // tags restore. A non-empty annotation is set on every print block.
  void Add(const CFontList& pageFontStack, const CPage& tags, bool includeFonts, const CFontProperty& defaultFont,
           const std::string& annotation);
  // Shows the newest page in renderer. True when nothing was opened (no
  // page stored or no renderer).
  bool Open(const std::shared_ptr<CTextRenderer>& renderer);
  // One page older (wins when both are set) or newer. True when closed, or
  // when the reader went past the newest page and the backlog should close.
  bool Scroll(bool older, bool newer);
  // Clears the page shown and lets go of the renderer, which gets back the
  // style it had when the backlog opened.
  void Close();
  void Clear();
  // The page-turn recipes: (down, in), (down, out), (up, in), (up, out).
  CTweenList& Recipes(bool up, bool out);

  bool IsOpen() const { return !renderer.expired(); }
  // Index of the page shown, 0 the oldest.
  size_t Current() const { return current; }
  size_t PageCount() const { return pages.size(); }
  const CPage& PageTags(size_t index) const { return pages.at(index); }
  const CFontList& PageFonts(size_t index) const { return pageFonts.at(index); }
  void SetVoiceLinks(std::shared_ptr<IBacklogVoiceLinks> links) { voiceLinks = std::move(links); }

  // Elements: 1 the font lists, 2 the pages, 3-6 the page-turn recipes
  // (down in, down out, up in, up out). Reading closes the view; pages whose
  // two lists disagree in length are dropped from the front, and only the
  // newest kMaxPages are kept. Each read page restores the default font.
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

 private:
  void Replay(CTextRenderer& target);
  // font, voice: the target's style with the block's parameters applied,
  // pushed on the replay stack or (font stack=0) replacing its top.
  void PushFont(CTextRenderer& target, const CScriptBlock& block, bool replaceTop);
  void PopFont(CTextRenderer& target);

  std::deque<CFontList> pageFonts;
  std::deque<CPage> pages;
  // What fontinit restores on each page (kept with the page: fontdefault
  // may change it later).
  std::deque<CFontProperty> pageDefaults;
  std::weak_ptr<CTextRenderer> renderer;
  // The renderer's style before the backlog opened; every page starts from
  // it, so a page without fonts is not drawn in the previous page's style.
  CTextRendererProperty baseStyle;
  CTweenList downIn, downOut, upIn, upOut;
  bool inRuby = false;
  std::string rubyBase;
  std::string rubyText;
  CFontList replayFonts;
  size_t current = 0;
  std::shared_ptr<IBacklogVoiceLinks> voiceLinks;
};

}  // namespace corvane

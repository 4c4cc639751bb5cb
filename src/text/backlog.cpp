#include "text/backlog.h"

#include <algorithm>

namespace corvane {
namespace {

// "font stack=0" replaced the top of the font stack instead of pushing.
bool ReplacesTop(const CScriptBlock& block) { return block.Has("stack") && block.Get("stack") == "0"; }

bool IsFontBlock(const std::string& name) { return name == "font" || name == "/font" || name == "fontinit"; }

// How many entries below the page's starting font the page pops: /font
// tags not matched by a push earlier on the page. fontinit starts the
// stack afresh, so nothing opened before it can match later.
size_t UnmatchedPops(const CBackLog::CPage& tags) {
  size_t open = 0;
  size_t unmatched = 0;
  for (const CScriptBlock& block : tags) {
    if (block.name == "font" && !ReplacesTop(block)) {
      ++open;
    } else if (block.name == "fontinit") {
      open = 0;
    } else if (block.name == "/font") {
      if (open > 0)
        --open;
      else
        ++unmatched;
    }
  }
  return unmatched;
}

}  // namespace

void CBackLog::Add(const CFontList& pageFontStack, const CPage& tags, bool includeFonts,
                   const CFontProperty& defaultFont, const std::string& annotation) {
  if (std::none_of(tags.begin(), tags.end(), [](const CScriptBlock& block) { return block.name == "print"; }))
    return;
  if (pages.size() >= kMaxPages) {
    // A shown page keeps its place in the list when the oldest goes.
    pages.pop_front();
    pageFonts.pop_front();
    pageDefaults.pop_front();
    if (current > 0) --current;
  }
  CFontList& fonts = pageFonts.emplace_back();
  CPage& page = pages.emplace_back();
  pageDefaults.push_back(defaultFont);
  if (includeFonts) {
    page = tags;
    if (!pageFontStack.empty()) {
      const size_t keep = std::min(UnmatchedPops(tags) + 1, pageFontStack.size());
      fonts.assign(pageFontStack.end() - static_cast<std::ptrdiff_t>(keep), pageFontStack.end());
    }
  } else {
    for (const CScriptBlock& block : tags)
      if (!IsFontBlock(block.name)) page.push_back(block);
  }
  if (!annotation.empty())
    for (CScriptBlock& block : page)
      if (block.name == "print") block.params["annotation"] = annotation;
}

bool CBackLog::Open(const std::shared_ptr<CTextRenderer>& target) {
  if (pages.empty() || !target) return true;
  if (IsOpen()) Close();
  current = pages.size() - 1;
  renderer = target;
  baseStyle = target->GetProperty();
  // A layer that also shows scenario text may still hold its page.
  target->ClearPage();
  Replay(*target);
  target->StartTweens(downIn, true);
  return false;
}

bool CBackLog::Scroll(bool older, bool newer) {
  std::shared_ptr<CTextRenderer> target = renderer.lock();
  if (!target) return true;
  if (older) {
    if (current == 0) return false;
    target->ClearPage(downOut);
    --current;
    Replay(*target);
    target->StartTweens(downIn, true);
    return false;
  }
  if (newer) {
    if (current + 1 >= pages.size()) return true;
    target->ClearPage(upOut);
    ++current;
    Replay(*target);
    target->StartTweens(upIn, true);
  }
  return false;
}

void CBackLog::Close() {
  if (std::shared_ptr<CTextRenderer> target = renderer.lock()) {
    target->ClearPage(upOut);
    target->SetProperty(baseStyle);
  }
  current = 0;
  renderer.reset();
}

void CBackLog::Clear() {
  pages.clear();
  pageFonts.clear();
  pageDefaults.clear();
  current = 0;
}

CBackLog::CTweenList& CBackLog::Recipes(bool up, bool out) {
  if (up) return out ? upOut : upIn;
  return out ? downOut : downIn;
}

void CBackLog::PushFont(CTextRenderer& target, const CScriptBlock& block, bool replaceTop) {
  CFontProperty property(target.GetProperty());
  property.ApplyParams(block.params);
  target.SetProperty(property);
  if (replaceTop && !replayFonts.empty())
    replayFonts.back() = property;
  else
    replayFonts.push_back(property);
}

void CBackLog::PopFont(CTextRenderer& target) {
  if (replayFonts.size() <= 1) return;
  replayFonts.pop_back();
  target.SetProperty(replayFonts.back());
}

void CBackLog::Replay(CTextRenderer& target) {
  if (current >= pages.size()) return;
  const CFontList& fonts = pageFonts[current];
  if (fonts.empty())
    target.SetProperty(baseStyle);
  else
    target.SetProperty(fonts.back());
  replayFonts = fonts;
  if (replayFonts.empty()) replayFonts.emplace_back(baseStyle);
  inRuby = false;
  for (const CScriptBlock& block : pages[current]) {
    const std::string& name = block.name;
    if (name == "print") {
      // Text that no longer fits is dropped: the page was shown once, so
      // only a changed layer size can make it overflow now.
      if (inRuby)
        rubyBase += block.Get("data");
      else
        target.Print(block.Get("data"));
    } else if (name == "rt") {
      target.NewLine();
    } else if (name == "font") {
      PushFont(target, block, ReplacesTop(block));
    } else if (name == "/font") {
      PopFont(target);
    } else if (name == "fontinit") {
      replayFonts.assign(1, pageDefaults[current]);
      target.SetProperty(replayFonts.back());
    } else if (name == "ruby") {
      if (!inRuby) {
        inRuby = true;
        rubyBase.clear();
        rubyText = block.Get("text");
      }
    } else if (name == "/ruby") {
      if (inRuby) {
        inRuby = false;
        target.AddBlock(rubyBase, rubyText);
      }
    } else if (name == "voice") {
      // Style parameters written on a voice tag style its line here too.
      PushFont(target, block, false);
      if (voiceLinks) voiceLinks->BeginVoiceLink(target, block);
    } else if (name == "/voice") {
      if (voiceLinks) voiceLinks->EndVoiceLink(target);
      PopFont(target);
    }
  }
  target.FinishTweensAndRelayout();
}

}  // namespace corvane

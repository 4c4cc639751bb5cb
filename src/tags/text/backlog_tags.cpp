// The backlog tags: backlog sets who may open it, where it is shown, what
// it hides and shows with it, and whether pages keep their fonts;
// writebacklog decides whether rp stores pages.
#include <string>

#include "engine/corvane.h"
#include "tags/standard_tags.h"

namespace corvane {
namespace {

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) out.push_back(std::move(part));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

void Backlog(CCorvane& engine, CScriptBlock& block, bool) {
  CBacklogView& backlog = engine.Backlog();
  // Any backlog tag allows it unless it says allow=0.
  engine.PlayModes().backlogAllowed = !block.Has("allow") || block.Get("allow") != "0";
  if (block.Has("includefont")) backlog.keepFonts = block.Get("includefont") != "0";
  if (block.Has("messagelayer")) {
    backlog.layer = block.Get("messagelayer");
    // A new layer starts in the default style, like one chgmsg makes; the
    // current message layer stays current.
    CMessageLayers& messages = engine.Messages();
    messages.Select(backlog.layer);
    messages.FontStack(backlog.layer);
  }
  CBacklogView::CIconInfo& icon = backlog.icons[engine.Messages().CurrentLayerName()];
  icon.enabled = block.Has("layer");
  if (icon.enabled) icon.layer = block.Get("layer");
  if (block.Has("hide")) backlog.hidden = SplitCommas(block.Get("hide"));
  if (block.Flag("clear")) backlog.Pages().Clear();
}

void WriteBacklog(CCorvane& engine, CScriptBlock& block, bool) { engine.Backlog().write = block.Flag("mode"); }

}  // namespace

void RegisterBacklogTags(CTagTable& table) {
  table.Register("backlog", Backlog);
  table.Register("writebacklog", WriteBacklog);
}

}  // namespace corvane

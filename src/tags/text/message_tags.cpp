// The message tags: text, line and page breaks, fonts, ruby, line-break
// rules, the message layer switch, the click-wait glyph and the show and
// hide effects. They drive the current message layer's text renderer and
// record the page for saves and the backlog.
#include <algorithm>
#include <random>
#include <string>

#include "base/charset.h"
#include "base/parse_int.h"
#include "engine/corvane.h"
#include "motion/easing.h"
#include "tags/standard_tags.h"
#include "tags/text/message_messages.h"

namespace corvane {
namespace {

// Print and /ruby set this variable to 1 whenever text spills past the page. They never set it
// back to 0, so a script can read it as a flag that an overflow happened.
void SetOverflowed(CCorvane& engine) { engine.Variables().SetInt("s.overflowed", 1); }

// Queues a click wait and a new page before the blocks that carry on.
void QueueNewPage(CCorvane& engine, int32_t line, std::vector<CScriptBlock> then) {
  // The pending blocks run in order after the current one. The "@" click wait comes first, then
  // "rp" clears the page, and then the given blocks run, so the leftover text lands on the fresh
  // page.
  auto& pending = engine.Caret().pending;
  pending.push_back(CScriptBlock("@", {}, line));
  pending.push_back(CScriptBlock("rp", {}, line));
  for (auto& block : then) pending.push_back(std::move(block));
}

// A block that did not fit on a page that holds nothing yet never will:
// waiting for a new page would queue the same text for ever.
bool PageIsEmpty(CTextRenderer& renderer) { return renderer.GetCharCount() == 0 && renderer.GetLineIndex() == 0; }

// Text inside an open ruby group is only gathered into the group's base, which /ruby later lays
// out as one block. Otherwise the renderer reports in rest how many bytes of data it placed.
void Print(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  const std::string& data = block.Get("data");
  if (messages.Ruby().inRuby) {
    messages.Ruby().rubyBase += data;
    engine.Messages().Record(block, internal);
    return;
  }
  CTextRenderer& renderer = messages.Current();
  size_t rest = 0;
  int result = renderer.Print(data, &rest);
  if (result == CTextRenderer::kPageFull && PageIsEmpty(renderer)) result = CTextRenderer::kBlockTooWide;
  // When the renderer placed every byte, rest equals the size and the leftover is empty.
  const std::string restText = rest < data.size() ? data.substr(rest) : std::string();
  if (result == CTextRenderer::kBlockTooWide) {
    engine.Log(2, kMessageTooWide, engine.CurrentFile().c_str(), block.line, restText.c_str());
    // What was shown before the dropped block is recorded, so that a page
    // rebuilt from its record shows it too.
    if (!internal && rest > 0) {
      CScriptBlock printed = block;
      printed.params["data"] = data.substr(0, rest);
      messages.Record(printed);
    }
    return;
  }
  // Same example on a full page: "ABCD" stays recorded here, and "EF" is queued as a new print
  // after the click wait and the page break.
  if (result == CTextRenderer::kPageFull) {
    engine.Log(2, kMessageOverflow, engine.CurrentFile().c_str(), block.line, restText.c_str());
    SetOverflowed(engine);
    QueueNewPage(engine, block.line, {CScriptBlock("print", {{"data", restText}}, block.line)});
    if (!internal && rest > 0) {
      CScriptBlock printed = block;
      printed.params["data"] = data.substr(0, rest);
      messages.Record(printed);
    }
    return;
  }
  // Only a block that printed in full is recorded unchanged.
  engine.Messages().Record(block, internal);
}

void NewLine(CCorvane& engine, CScriptBlock& block, bool internal) {
  engine.Messages().Current().NewLine();
  engine.Messages().Record(block, internal);
}

// The page is cleared at once while skipping, and otherwise with the layer's "out" tween recipes.
void NewPage(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  const std::string name = messages.CurrentLayerName();
  if (engine.IsSkipping())
    messages.Current().ClearPage();
  else
    messages.Current().ClearPage(messages.Recipes("out", name));
  // An internal rp, such as one from a page being rebuilt, leaves the page record and the backlog
  // alone.
  if (internal) return;
  CMessageLayers::CPageRecord& page = messages.Page(name);
  CBacklogView& backlog = engine.Backlog();
  // A backlog parameter on rp overrides the writebacklog setting for this one page.
  if (block.Has("backlog") ? block.Flag("backlog") : backlog.write)
    backlog.Pages().Add(page.fontStack, page.tags, backlog.keepFonts, messages.DefaultFont(),
                        engine.Variables().GetString("s.backlog.annotation"));
  page.tags.clear();
  // The next page's record starts from the font stack as it stands now, so a rebuilt page begins
  // in the fonts that were in force when it started.
  page.fontStack = messages.FontStack(name);
  // The last indent or prohibit block of the finished page becomes the setting of the page that
  // starts now. It is reset after the move, so it is carried over once.
  if (page.pendingSetting) {
    page.pageSetting = std::move(page.pendingSetting);
    page.pendingSetting.reset();
  }
}

void Font(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  const std::string name = messages.CurrentLayerName();
  CMessageLayers::CFontStack& stack = messages.FontStack(name);
  CFontProperty property;
  // The renderer's current properties are copied into the base part, and the block's params go on
  // top. Any param the block leaves out keeps its current value.
  static_cast<CTextRendererProperty&>(property) = messages.Current().GetProperty();
  property.ApplyParams(block.params);
  messages.Current().SetProperty(property);
  // stack=0 replaces the top entry instead of pushing. For example, with [base, A], font stack=0 B
  // gives [base, B], and /font then returns to base. An empty stack always gets a push.
  if (stack.empty() || !block.Has("stack") || block.Get("stack") != "0")
    stack.push_back(property);
  else
    stack.back() = property;
  engine.Messages().Record(block, internal);
}

void EndFont(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  const std::string name = messages.CurrentLayerName();
  CMessageLayers::CFontStack& stack = messages.FontStack(name);
  // The bottom entry is the layer's base font and is never popped. An unpaired /font is logged and
  // not recorded.
  if (stack.size() <= 1) {
    engine.Log(3, kFontUnpaired, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  stack.pop_back();
  messages.ApplyTopFont(name);
  engine.Messages().Record(block, internal);
}

void FontInit(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  CMessageLayers::CFontStack& stack = messages.FontStack(messages.CurrentLayerName());
  // The stack is reset to a single entry, the default font, which is the base that /font keeps.
  stack.assign(1, messages.DefaultFont());
  messages.Current().SetProperty(messages.DefaultFont());
  engine.Messages().Record(block, internal);
}

// This changes only the stored default font. The renderer is not touched here; fontinit is what
// puts the default font on the current layer.
void FontDefault(CCorvane& engine, CScriptBlock& block, bool) { engine.Messages().DefaultFont().ApplyParams(block.params); }

// A nested ruby is refused with a log but still recorded, which is why DropOpenGroupRecords
// searches back for the group's first ruby.
void Ruby(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  if (messages.Ruby().inRuby) {
    engine.Log(1, kRubyNested, engine.CurrentFile().c_str(), block.line, block.name.c_str());
  } else {
    messages.Ruby().inRuby = true;
    messages.Ruby().rubyBase.clear();
    messages.Ruby().rubyText = block.Get("text");
  }
  engine.Messages().Record(block, internal);
}

// Takes the open ruby group's records off the current page. The group
// begins at its first ruby tag after the last closed group: a refused nested
// ruby inside it is recorded too and must not be taken for the start, or the
// group's opening would stay behind.
void DropOpenGroupRecords(CMessageLayers& messages) {
  auto& tags = messages.Page(messages.CurrentLayerName()).tags;
  size_t start = tags.size();
  // The scan walks back until it reaches a /ruby, and each ruby it passes moves start earlier. For
  // example, with [ruby, print, /ruby, ruby, print, ruby, print], start ends at index 3. With no
  // open ruby, start stays at size and nothing is erased.
  for (size_t i = tags.size(); i-- > 0 && tags[i].name != "/ruby";)
    if (tags[i].name == "ruby") start = i;
  tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(start), tags.end());
}

void EndRuby(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  if (!messages.Ruby().inRuby) {
    engine.Log(1, kRubyUnpaired, engine.CurrentFile().c_str(), block.line, block.name.c_str());
    return;
  }
  CTextRenderer& renderer = messages.Current();
  // The gathered base text and the ruby text are laid out together as one block.
  int result = renderer.AddBlock(messages.Ruby().rubyBase, messages.Ruby().rubyText);
  if (result == CTextRenderer::kPageFull && PageIsEmpty(renderer)) result = CTextRenderer::kBlockTooWide;
  if (result == CTextRenderer::kBlockTooWide) {
    engine.Log(2, kMessageTooWide, engine.CurrentFile().c_str(), block.line, messages.Ruby().rubyBase.c_str());
    messages.Ruby().inRuby = false;
    // The group is dropped: its records go too, or a page rebuilt from them
    // would open a ruby group that never closes and swallows what follows.
    if (!internal) DropOpenGroupRecords(messages);
    return;
  }
  if (result == CTextRenderer::kPageFull) {
    engine.Log(2, kMessageOverflow, engine.CurrentFile().c_str(), block.line, messages.Ruby().rubyBase.c_str());
    SetOverflowed(engine);
    // The whole group moves to the new page, its records with it: the
    // ruby and text blocks recorded on this page are taken off it and the
    // group is opened again after the page break, so that a page rebuilt
    // from its record shows the group where it was laid out.
    if (!internal) DropOpenGroupRecords(messages);
    // The group is replayed on the new page: ruby, then its base as print, then this /ruby block
    // itself, so the group closes again.
    QueueNewPage(engine, block.line,
                 {CScriptBlock("ruby", {{"text", messages.Ruby().rubyText}}, block.line),
                  CScriptBlock("print", {{"data", messages.Ruby().rubyBase}}, block.line), block});
    // This must be cleared before the queued ruby runs, or that ruby would be refused as nested.
    messages.Ruby().inRuby = false;
    return;
  }
  messages.Ruby().inRuby = false;
  // /ruby is recorded only when its group was laid out.
  engine.Messages().Record(block, internal);
}

// The characters of text, each whole by the engine's charset.
std::vector<std::string> Characters(const std::string& text, int charset) {
  std::vector<std::string> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    // Stepping by whole characters means a multi-byte character is never split in two.
    const size_t n = CharLength(p, end, charset);
    out.emplace_back(p, n);
    p += n;
  }
  return out;
}

void Indent(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  CTextRenderer::CIndentPairs pairs;
  const std::vector<std::string> chars = Characters(block.Get("pair"), engine.Charset());
  // Consecutive characters pair up, opener then closer. For example, "「」（）" maps 「 to 」 and （ to
  // ）. An odd last character is ignored.
  for (size_t i = 0; i + 1 < chars.size(); i += 2) pairs[chars[i]] = chars[i + 1];
  messages.Current().SetIndentPairs(pairs, block.Flag("nest"));
  engine.Messages().Record(block, internal);
  // Like prohibit, the setting becomes the page setting at the next rp.
  if (!internal) messages.Page(messages.CurrentLayerName()).pendingSetting = block;
}

void Prohibit(CCorvane& engine, CScriptBlock& block, bool internal) {
  CMessageLayers& messages = engine.Messages();
  CTextRenderer::CCharSet head, tail;
  for (auto& c : Characters(block.Get("head"), engine.Charset())) head.insert(c);
  // The foot characters fill the tail set.
  for (auto& c : Characters(block.Get("foot"), engine.Charset())) tail.insert(c);
  messages.Current().SetProhibitChars(head, tail);
  engine.Messages().Record(block, internal);
  if (!internal) messages.Page(messages.CurrentLayerName()).pendingSetting = block;
}

void ChangedTo(CCorvane& engine, CScriptBlock& block, const std::string& name) {
  CMessageLayers& messages = engine.Messages();
  messages.SetCurrent(name);
  messages.Select(name);
  // This call, like the one in the backlog tag, gives a layer that is new here its default style.
  messages.FontStack(name);
  engine.Variables().SetString("s.current_message_layer", name);
  engine.Log(3, kMessageLayerChanged, engine.CurrentFile().c_str(), block.line, block.name.c_str(), name.c_str());
  messages.HideClickGlyph();
}

void ChangeMessageLayer(CCorvane& engine, CScriptBlock& block, bool) {
  CMessageLayers& messages = engine.Messages();
  // The current layer is pushed so that /chgmsg can return to it. With stack=0 nothing is pushed,
  // so /chgmsg returns to an earlier layer or logs.
  if (!block.Has("stack") || block.Get("stack") != "0") messages.LayerStack().push_back(messages.CurrentLayerName());
  std::string name;
  if (block.Has("id")) {
    name = block.Get("id");
  } else {
    // An anonymous layer: a number not naming a layer yet.
    static std::mt19937 numbers(0x6d736721u);
    std::uniform_int_distribution<int> pick(0, 65535);
    do name = std::to_string(pick(numbers));
    while (messages.Has(name));
  }
  // A true result means the name cannot be placed as a layer. That result is only logged, and the
  // switch still goes ahead.
  if (block.Has("layered") && messages.SetLayered(name, block.Get("layered") != "0"))
    engine.Log(2, kMessageLayerNotPlaceable, engine.CurrentFile().c_str(), block.line, block.name.c_str(),
               name.c_str());
  ChangedTo(engine, block, name);
}

void ReturnMessageLayer(CCorvane& engine, CScriptBlock& block, bool) {
  CMessageLayers& messages = engine.Messages();
  // With nothing pushed, the current layer stays current and the log names it.
  if (messages.LayerStack().empty()) {
    engine.Log(3, kChgmsgUnpaired, engine.CurrentFile().c_str(), block.line, block.name.c_str(),
               messages.CurrentLayerName().c_str());
    return;
  }
  std::string name = messages.LayerStack().back();
  messages.LayerStack().pop_back();
  ChangedTo(engine, block, name);
}

void HideLayerAt(CCorvane& engine, const std::string& path) {
  CCorvaneLayerPtr node;
  const auto& root = engine.Graphics().Root();
  // The layer is hidden only when a root exists, FindLayer returns a false result and node is set.
  // A path that finds nothing is left as it is.
  if (root && !root->FindLayer(path, node) && node) node->SetVisible(false);
}

void Glyph(CCorvane& engine, CScriptBlock& block, bool) {
  CMessageLayers& messages = engine.Messages();
  CMessageLayers::CGlyphInfo& info = messages.Glyph(messages.CurrentLayerName());
  if (!block.Has("layer")) {
    info.hasLayer = false;
  } else {
    info.hasLayer = true;
    info.layer = block.Get("layer");
    // A glyph layer is hidden as soon as it is named here.
    HideLayerAt(engine, info.layer);
  }
  if (block.Has("left")) info.x = Atoi32(block.Get("left"));
  if (block.Has("top")) info.y = Atoi32(block.Get("top"));
  // Without rplayer, the page-wait glyph copies the line glyph's settings after left and top have
  // been applied. For example, layer=g left=10 sets both positions to 10.
  if (!block.Has("rplayer")) {
    info.hasRpLayer = info.hasLayer;
    info.rpLayer = info.layer;
    info.rpX = info.x;
    info.rpY = info.y;
  } else {
    info.hasRpLayer = true;
    info.rpLayer = block.Get("rplayer");
    if (block.Has("rpleft")) info.rpX = Atoi32(block.Get("rpleft"));
    if (block.Has("rptop")) info.rpY = Atoi32(block.Get("rptop"));
    HideLayerAt(engine, info.rpLayer);
  }
  if (block.Has("homing")) info.homing = block.Get("homing") != "0";
}

void SceneIn(CCorvane& engine, CScriptBlock& block, bool internal) {
  engine.Messages().RunEffects(kEffectShow, false);
  engine.Messages().Record(block, internal);
}

void SceneOut(CCorvane& engine, CScriptBlock& block, bool internal) {
  engine.Messages().RunEffects(kEffectHide, false);
  engine.Messages().Record(block, internal);
}

void SceneTween(CCorvane& engine, CScriptBlock& block, bool) {
  CMessageLayers& messages = engine.Messages();
  const std::string& type = block.Get("type");
  // The backlog types pick the backlog pages' lists by direction and by in or out. For example,
  // backlog_up_out gives Recipes(true, true).
  const bool backlogList = type.rfind("backlog_", 0) == 0;
  static const char* const kTypes[] = {"in",           "out",          "show",          "hide",
                                       "backlog_down_in", "backlog_down_out", "backlog_up_in", "backlog_up_out"};
  // Unknown types are rejected before any list is looked up.
  if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes)) return;
  CMessageLayers::CTweenList& list =
      backlogList ? engine.Backlog().Pages().Recipes(type.find("_up_") != std::string::npos,
                                                     type.find("_out") != std::string::npos)
                  : messages.Recipes(type, messages.CurrentLayerName());
  const std::string& mode = block.Get("mode");
  if (mode == "init") {
    list.clear();
    return;
  }
  // Any mode other than init and add does nothing.
  if (mode != "add") return;
  CTextRenderer::CTweenInfo info;
  static const char* const kParams[] = {"left", "top", "alpha", "xscale", "yscale", "rotate"};
  std::string param = block.Get("param");
  // An "entire" prefix sets the flag and is stripped. For example, "entirealpha" gives entire=true
  // and param index 2. An unknown param leaves info.param as the constructor set it.
  if (param.rfind("entire", 0) == 0) {
    info.entire = true;
    param = param.substr(6);
  }
  for (int i = 0; i < 6; ++i)
    if (param == kParams[i]) info.param = i;
  const std::string& ease = block.Get("ease");
  if (ease == "none") {
    info.ease = 0;
  } else {
    const int32_t type = EaseTypeFromName(ease);
    // A name that EaseTypeFromName maps to linear is stored as 31. Every other name is stored as
    // returned, and "none" gives 0.
    info.ease = type == kEaseLinear ? 31 : type;
  }
  info.diff = Atoi32(block.Get("diff"));
  if (info.param == CTextRenderer::CTweenInfo::kParamXScale || info.param == CTextRenderer::CTweenInfo::kParamYScale)
    info.diff = CFontProperty::PercentToScale(info.diff);
  info.msec = Atoi32(block.Get("msec"));
  info.delay = Atoi32(block.Get("delay"));
  info.randomdelay = block.Flag("randomdelay");
  // Every type except in, show and the two backlog _in types counts as out.
  info.out = !(type == "in" || type == "show" || type == "backlog_down_in" || type == "backlog_up_in");
  list.push_back(info);
}

}  // namespace

// The "rp" queued by QueueNewPage runs through the NewPage handler registered here.
void RegisterMessageTags(CTagTable& table) {
  table.Register("print", Print);
  table.Register("rt", NewLine);
  table.Register("rp", NewPage);
  table.Register("font", Font);
  table.Register("/font", EndFont);
  table.Register("fontinit", FontInit);
  table.Register("fontdefault", FontDefault);
  table.Register("ruby", Ruby);
  table.Register("/ruby", EndRuby);
  table.Register("indent", Indent);
  table.Register("prohibit", Prohibit);
  table.Register("chgmsg", ChangeMessageLayer);
  table.Register("/chgmsg", ReturnMessageLayer);
  table.Register("glyph", Glyph);
  table.Register("scein", SceneIn);
  table.Register("sceout", SceneOut);
  table.Register("scetween", SceneTween);
}

}  // namespace corvane

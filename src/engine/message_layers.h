#pragma once
// The message layers of the interpreter, rebuilt at every reset: the owner
// of the parts the message tags work on (the layers by name, their places
// in the layer tree, font stacks, tween recipes, the open ruby group, the
// click-wait glyphs and the page records), and what the waits ask of the
// current layer.
#include <memory>
#include <string>
#include <vector>

#include "base/file.h"
#include "engine/click_glyphs.h"
#include "engine/message_font_stacks.h"
#include "engine/message_layer_placement.h"
#include "engine/message_layer_registry.h"
#include "engine/message_recipes.h"
#include "engine/page_records.h"
#include "engine/ruby_group_state.h"
#include "engine/wait_sources.h"

namespace corvane {

class CGraphicsCore;

class CMessageLayers : public IMessageLayerState {
 public:
  using CTweenList = CMessageRecipes::CTweenList;
  using CFontStack = CMessageFontStacks::CFontStack;
  using CGlyphInfo = corvane::CGlyphInfo;
  using CPageRecord = corvane::CPageRecord;
  using CLayerEntry = CMessageLayerEntry;

  // Makes the layers "backlog" and "" and selects "".
  CMessageLayers(CGraphicsCore& graphics, std::shared_ptr<CFileFactory> files, int charset);

  // The parts.
  CMessageLayerRegistry& Registry() { return registry; }
  CMessageLayerPlacement& Placement() { return placement; }
  CMessageFontStacks& Fonts() { return fonts; }
  CMessageRecipes& AllRecipeLists() { return recipes; }
  CRubyGroupState& Ruby() { return ruby; }
  CClickGlyphs& ClickGlyphs() { return glyphs; }
  CPageRecords& PageRecords() { return pages; }

  // ---- layers ----
  const std::string& CurrentLayerName() const { return registry.CurrentName(); }
  CTextRenderer& Current() { return registry.Current(); }
  CLayerEntry& Select(const std::string& name) { return registry.Select(name); }
  bool Has(const std::string& name) const { return registry.Has(name); }
  CTextRenderer* Find(const std::string& name) { return registry.Find(name); }
  // Makes name current; the caller mirrors it into s.current_message_layer.
  void SetCurrent(const std::string& name) { registry.SetCurrent(name); }
  std::deque<std::string>& LayerStack() { return registry.LayerStack(); }
  const std::map<std::string, CLayerEntry>& Layers() const { return registry.Layers(); }
  bool SetLayered(const std::string& name, bool layered) { return placement.SetLayered(name, layered); }
  std::vector<std::string> LayeredNames() const { return placement.LayeredNames(); }

  // ---- styles and recipes ----
  CFontProperty& DefaultFont() { return fonts.DefaultFont(); }
  CFontStack& FontStack(const std::string& name) { return fonts.Of(name); }
  bool HasFontStack(const std::string& name) const { return fonts.Has(name); }
  void ApplyTopFont(const std::string& name) { fonts.ApplyTop(name); }
  CTweenList& Recipes(const std::string& type, const std::string& layer) { return recipes.Of(type, layer); }
  std::map<std::string, std::map<std::string, CTweenList>>& AllRecipes() { return recipes.All(); }

  // ---- glyphs and pages ----
  CGlyphInfo& Glyph(const std::string& name) { return glyphs.Of(name); }
  std::map<std::string, CGlyphInfo>& Glyphs() { return glyphs.All(); }
  CPageRecord& Page(const std::string& name) { return pages.Page(name); }
  const CPageRecord* FindPage(const std::string& name) const { return pages.Find(name); }
  std::map<std::string, CPageRecord>& Pages() { return pages.All(); }
  // Appends a tag to the current layer's page record, unless it is being
  // replayed (internal): a replayed tag is on the record already.
  void Record(const CScriptBlock& block, bool internal = false) {
    pages.Record(registry.CurrentName(), block, internal);
  }

  // ---- what the waits ask ----
  std::string CurrentName() override { return registry.CurrentName(); }
  bool IsTextComplete() override;
  void ShowRestOfText() override;
  bool AreEffectsFinished() override;
  void RunEffects(EMessageEffect which, bool skipping) override;
  void ShowClickGlyph(bool page) override { glyphs.Show(page); }
  void HideClickGlyph() override { glyphs.Hide(); }
  void SetMessagesVisible(bool visible) override { registry.SetVisible(visible); }

 private:
  // In this order: every other part refers to the registry, the font
  // stacks to the page records.
  CMessageLayerRegistry registry;
  CPageRecords pages;
  CMessageFontStacks fonts;
  CMessageLayerPlacement placement;
  CMessageRecipes recipes;
  CRubyGroupState ruby;
  CClickGlyphs glyphs;
};

}  // namespace corvane

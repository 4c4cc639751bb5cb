#pragma once
// The message layers of the interpreter: text renderers by name, the
// current one and the stack chgmsg keeps, each layer's font stack and tween
// recipes, the open ruby group, the click-wait glyph settings and the page
// records (the message tags of the current page, for saves and the
// backlog). Rebuilt at every reset; the message tags work on it and the
// waits watch it.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file.h"
#include "display/corvane_layer.h"
#include "engine/wait_sources.h"
#include "script/script_block.h"
#include "text/font_property.h"
#include "text/text_renderer.h"
#include "text/text_tween_info.h"

namespace corvane {

class CGraphicsCore;

class CMessageLayers : public IMessageLayerState {
 public:
  using CTweenList = std::vector<CTextRenderer::CTweenInfo>;
  using CFontStack = std::deque<CFontProperty>;

  // Click-wait glyph settings of one message layer.
  struct CGlyphInfo {
    bool homing = false;
    bool hasLayer = false;
    bool hasRpLayer = false;
    std::string layer;
    std::string rpLayer;
    int32_t x = 0, y = 0;
    int32_t rpX = 0, rpY = 0;
  };

  // What rebuilds a layer's page: the message tags since the page began,
  // the font stack it began with, and the last indent or prohibit block
  // (pending on this page; carried into the page by the last rp).
  struct CPageRecord {
    std::vector<CScriptBlock> tags;
    CFontStack fontStack;
    std::optional<CScriptBlock> pendingSetting;
    std::optional<CScriptBlock> pageSetting;
  };

  struct CLayerEntry {
    std::shared_ptr<CTextRenderer> renderer;
    bool layered = false;
    // The layer-tree node wrapping the renderer while layered.
    CCorvaneLayerPtr node;
  };

  // Makes the layers "backlog" and "" and selects "".
  CMessageLayers(CGraphicsCore& graphics, std::shared_ptr<CFileFactory> files, int charset);
  ~CMessageLayers() override;

  // ---- layers ----
  const std::string& CurrentLayerName() const { return current; }
  CTextRenderer& Current() { return *Select(current).renderer; }
  // The layer of that name, made when missing (not layered).
  CLayerEntry& Select(const std::string& name);
  // Puts the layer into the layer tree at the path of its name (drawn,
  // moved and faded like any layer there) or takes it out again (drawn over
  // the tree). A name that is no layer path cannot be placed and stays over
  // the tree; returns true then.
  bool SetLayered(const std::string& name, bool layered);
  // The names of the layers placed in the layer tree, in name order.
  std::vector<std::string> LayeredNames() const;
  bool Has(const std::string& name) const { return layers.count(name) != 0; }
  // Null when there is no such layer.
  CTextRenderer* Find(const std::string& name);
  // Makes name current; the caller mirrors it into s.current_message_layer.
  void SetCurrent(const std::string& name) { current = name; }
  std::deque<std::string>& LayerStack() { return layerStack; }
  const std::map<std::string, CLayerEntry>& Layers() const { return layers; }

  // ---- styles ----
  CFontProperty& DefaultFont() { return defaultFont; }
  // The font stack of a layer; a layer without one gets [default font] and
  // its renderer the default property. The stack's last entry is the
  // renderer's property.
  CFontStack& FontStack(const std::string& name);
  bool HasFontStack(const std::string& name) const { return fontStacks.count(name) != 0; }
  // Makes the last entry of the layer's stack its renderer's property.
  void ApplyTopFont(const std::string& name);

  // Recipe lists: "in", "out", "show", "hide" of a message layer.
  CTweenList& Recipes(const std::string& type, const std::string& layer);

  // ---- ruby ----
  bool inRuby = false;
  std::string rubyBase;
  std::string rubyText;

  // ---- glyphs ----
  CGlyphInfo& Glyph(const std::string& name) { return glyphs[name]; }
  std::map<std::string, CGlyphInfo>& Glyphs() { return glyphs; }

  // ---- page records ----
  CPageRecord& Page(const std::string& name) { return pages[name]; }
  // Null when the layer has no page record; never makes one.
  const CPageRecord* FindPage(const std::string& name) const {
    auto it = pages.find(name);
    return it == pages.end() ? nullptr : &it->second;
  }
  std::map<std::string, CPageRecord>& Pages() { return pages; }
  // Every layer's recipe lists by layer name, then type.
  std::map<std::string, std::map<std::string, CTweenList>>& AllRecipes() { return recipes; }
  // Appends a block to the current layer's page record.
  void Record(const CScriptBlock& block) { pages[current].tags.push_back(block); }

  // ---- what the waits ask ----
  std::string CurrentName() override { return current; }
  bool IsTextComplete() override;
  void ShowRestOfText() override;
  bool AreEffectsFinished() override;
  void RunEffects(EMessageEffect which, bool skipping) override;
  void ShowClickGlyph(bool page) override;
  void HideClickGlyph() override;
  void SetMessagesVisible(bool visible) override;

 private:
  std::shared_ptr<CTextRenderer> MakeRenderer();

  CGraphicsCore& graphics;
  std::shared_ptr<CFileFactory> files;
  int charset;
  std::map<std::string, CLayerEntry> layers;
  std::string current;
  std::deque<std::string> layerStack;
  CFontProperty defaultFont;
  std::map<std::string, CFontStack> fontStacks;
  std::map<std::string, std::map<std::string, CTweenList>> recipes;
  std::map<std::string, CGlyphInfo> glyphs;
  std::string shownGlyph;
  // Where the shown glyph hangs: the layer it was shown for, and whether
  // it was taken out of the tree to follow that layer's text. Hiding uses
  // these, not the current layer, which chgmsg may have changed since.
  std::string shownGlyphLayer;
  CCorvaneLayerPtr homingGlyph;
  std::map<std::string, CPageRecord> pages;
};

}  // namespace corvane

// Writing the interpreter state into a slot.
#include <set>

#include "engine/corvane.h"
#include "engine/slot_elements.h"
#include "lua/lua_binding.h"
#include "text/tween_info_image.h"

namespace corvane {
namespace {

// The recipe types of a message layer in the order of elements 13, 14, 59, 60.
const char* const kRecipeTypes[] = {"in", "out", "show", "hide"};
const uint32_t kRecipeElements[] = {13, 14, 59, 60};

std::map<std::string, std::vector<CTweenInfoImage>> RecipesOfType(
    const std::map<std::string, std::map<std::string, CMessageLayers::CTweenList>>& all, const std::string& type) {
  std::map<std::string, std::vector<CTweenInfoImage>> out;
  for (const auto& [layer, lists] : all) {
    // Looking a list up makes it; an empty one says nothing.
    auto it = lists.find(type);
    if (it != lists.end() && !it->second.empty()) out.emplace(layer, ToImages(it->second));
  }
  return out;
}

}  // namespace

void CCorvane::WriteSlot(CSerializer& s, bool withBacklog) {
  // Room for a slot like the last one (and some more) at once spares a large
  // game's save the buffer's doublings and their copies.
  const size_t start = s.WrittenSize();
  s.Reserve(start + slotSizeHint + slotSizeHint / 8);
  s.Write(1, playModes.autoAllowed);
  std::map<std::string, CIconImage> autoIcons;
  for (const auto& [layer, path] : playModes.autoIndicators) autoIcons.emplace(layer, CIconImage(true, path));
  s.Write(19, autoIcons);
  s.Write(2, playModes.skipAllowed);
  // The key configuration is kept by the program, not by slots; the element
  // stays so that readers of older layouts find it.
  s.Write(65, std::shared_ptr<ISerializable>());
  s.Write(36, macroFiles);
  s.Write(3, caret);
  s.Write(4, callStack);
  s.Write(6, playModes.menuAllowed);
  s.Write(51, playModes.menuFile);
  s.Write(7, insideMenu);
  s.Write(8, menuNesting);
  s.Write(5, autoSaveMode);
  s.Write(9, logger.Mode());
  s.Write(39, logger.Level());
  s.Write(57, playModes.stopByClick);
  s.Write(58, playModes.stopByStop);
  s.Write(35, playModes.syncChannels);
  s.Write(68, playModes.skipUnread);

  s.Write(11, messages->CurrentLayerName());
  s.Write(12, messages->LayerStack());
  s.Write(63, messages->DefaultFont());
  for (size_t i = 0; i < 4; ++i) s.Write(kRecipeElements[i], RecipesOfType(messages->AllRecipes(), kRecipeTypes[i]));

  s.Write(15, playModes.hideAllowed);
  s.Write(16, std::set<std::string>(playModes.hideList.begin(), playModes.hideList.end()));
  s.Write(17, playModes.backlogAllowed);
  s.Write(52, backlog->write);
  s.Write(61, backlog->keepFonts);
  s.Write(62, backlog->layer);
  s.Write(37, std::set<std::string>(backlog->hidden.begin(), backlog->hidden.end()));
  std::map<std::string, CIconImage> backlogIcons;
  for (const auto& [layer, icon] : backlog->icons) backlogIcons.emplace(layer, CIconImage(icon.enabled, icon.layer));
  s.Write(20, backlogIcons);
  std::map<std::string, CGlyphImage> glyphs;
  for (const auto& [layer, info] : messages->Glyphs())
    if (info.homing || info.hasLayer || info.hasRpLayer || !info.layer.empty() || !info.rpLayer.empty() || info.x ||
        info.y || info.rpX || info.rpY)
      glyphs.emplace(layer, CGlyphImage(info));
  s.Write(18, glyphs);

  s.Write(56, playModes.keyHandlers);
  for (uint32_t i = 0; i < 10; ++i) s.Write(40 + i, playModes.eventHandlers[i]);
  s.Write(33, playModes.eventHandlers[kEventDirectionChange]);
  s.Write(34, lua->Hook(ELuaHook::kEnterFrame));
  s.Write(38, lua->Hook(ELuaHook::kClickWaitIn));
  s.Write(50, lua->Hook(ELuaHook::kClickWaitOut));
  s.Write(69, lua->Hook(ELuaHook::kSave));
  s.Write(70, lua->Hook(ELuaHook::kLoad));

  std::map<std::string, std::vector<CScriptBlock>> pageTags;
  std::map<std::string, CMessageLayers::CFontStack> pageFonts;
  std::map<std::string, CScriptBlock> pageSettings;
  std::map<std::string, CScriptBlock> pendingSettings;
  for (const auto& [layer, page] : messages->Pages()) {
    if (!page.tags.empty()) pageTags.emplace(layer, page.tags);
    if (!page.fontStack.empty()) pageFonts.emplace(layer, page.fontStack);
    if (page.pageSetting) pageSettings.emplace(layer, *page.pageSetting);
    if (page.pendingSetting) pendingSettings.emplace(layer, *page.pendingSetting);
  }
  s.Write(24, pageTags);
  s.Write(25, pageFonts);
  s.Write(66, pageSettings);
  s.Write(67, pendingSettings);
  s.Write(26, layerTags);
  const CSoundRecords& records = sound->Records();
  s.Write(53, records.otherTags);
  s.Write(28, records.hasMusic);
  if (records.hasMusic) s.Write(29, records.musicTag);
  s.Write(30, *variables);
  s.Write(64, messages->LayeredNames());
  if (withBacklog) s.Write(31, *backlogPages);
  slotSizeHint = s.WrittenSize() > start ? s.WrittenSize() - start : 0;
}

bool CCorvane::SaveSlot(const std::string& name, bool withBacklog) {
  return saveFiles.WriteSaveFile(name, kSaveKindSlot, [&](CSerializer& s) { WriteSlot(s, withBacklog); });
}

}  // namespace corvane

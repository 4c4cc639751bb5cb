// Writing the interpreter state into a slot.
#include <iterator>
#include <set>

#include "engine/corvane.h"
#include "engine/slot_elements.h"
#include "lua/lua_binding.h"
#include "text/tween_info_image.h"

namespace corvane {
namespace {

// For one recipe type, collects each layer's tween list as images. A layer with no list of that
// type, or an empty one, is left out, so the slot carries only lists that were set.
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

// Writes each element under its own kSlot key, and RestoreSlot reads them back by key, checking
// each one. Reserve asks for the last slot's size plus an eighth. With 100 bytes already written
// and a last slot of 8000, it reserves 100 + 8000 + 1000 = 9100.
void CCorvane::WriteSlot(CSerializer& s, bool withBacklog) {
  // Room for a slot like the last one (and some more) at once spares a large
  // game's save the buffer's doublings and their copies.
  const size_t start = s.WrittenSize();
  s.Reserve(start + slotSizeHint + slotSizeHint / 8);
  s.Write(kSlotAutoAllowed, playModes.autoAllowed);
  std::map<std::string, CIconImage> autoIcons;
  // Every indicator is written as an enabled icon. Restore keeps only enabled icons, so the map
  // comes back as it was.
  for (const auto& [layer, path] : playModes.autoIndicators) autoIcons.emplace(layer, CIconImage(true, path));
  s.Write(kSlotAutoIcons, autoIcons);
  s.Write(kSlotSkipAllowed, playModes.skipAllowed);
  // The key configuration is kept by the program, not by slots; the element
  // stays so that readers of older layouts find it.
  s.Write(kSlotKeyConfig, std::shared_ptr<ISerializable>());
  s.Write(kSlotMacroFiles, macroFiles);
  // The caret and the call stack are written unchecked. Restore makes the states resumable, drops
  // pending blocks that may not run and keeps at most kMaxCallDepth entries.
  s.Write(kSlotCaret, caret);
  s.Write(kSlotCallStack, callStack);
  s.Write(kSlotMenuAllowed, playModes.menuAllowed);
  s.Write(kSlotMenuFile, playModes.menuFile);
  s.Write(kSlotInsideMenu, insideMenu);
  // Restore clamps this between 0 and the restored call stack's size.
  s.Write(kSlotMenuNesting, menuNesting);
  // Restore accepts only 0 to 2 and otherwise keeps the mode it had after Reset.
  s.Write(kSlotAutoSaveMode, autoSaveMode);
  s.Write(kSlotDebugMode, logger.Mode());
  s.Write(kSlotDebugLevel, logger.Level());
  s.Write(kSlotStopByClick, playModes.stopByClick);
  s.Write(kSlotStopByStop, playModes.stopByStop);
  s.Write(kSlotSyncChannels, playModes.syncChannels);
  s.Write(kSlotSkipUnread, playModes.skipUnread);

  s.Write(kSlotCurrentLayer, messages->CurrentLayerName());
  s.Write(kSlotLayerStack, messages->LayerStack());
  s.Write(kSlotDefaultFont, messages->DefaultFont());
  for (const CRecipeElement& recipe : kSlotRecipes)
    s.Write(recipe.element, RecipesOfType(messages->AllRecipes(), recipe.type));

  s.Write(kSlotHideAllowed, playModes.hideAllowed);
  // As a set, the list is sorted and duplicates are dropped. Restore assigns it back in that
  // order.
  s.Write(kSlotHideList, std::set<std::string>(playModes.hideList.begin(), playModes.hideList.end()));
  s.Write(kSlotBacklogAllowed, playModes.backlogAllowed);
  s.Write(kSlotBacklogWrite, backlog->write);
  s.Write(kSlotBacklogFonts, backlog->keepFonts);
  s.Write(kSlotBacklogLayer, backlog->layer);
  s.Write(kSlotBacklogHidden, std::set<std::string>(backlog->hidden.begin(), backlog->hidden.end()));
  std::map<std::string, CIconImage> backlogIcons;
  for (const auto& [layer, icon] : backlog->icons) backlogIcons.emplace(layer, CIconImage(icon.enabled, icon.layer));
  s.Write(kSlotBacklogIcons, backlogIcons);
  std::map<std::string, CGlyphImage> glyphs;
  // A glyph whose fields are all zero or empty is not written, and restore then leaves that
  // layer's glyph as Reset made it.
  for (const auto& [layer, info] : messages->Glyphs())
    if (info.homing || info.hasLayer || info.hasRpLayer || !info.layer.empty() || !info.rpLayer.empty() || info.x ||
        info.y || info.rpX || info.rpY)
      glyphs.emplace(layer, CGlyphImage(info));
  s.Write(kSlotGlyphs, glyphs);

  s.Write(kSlotKeyHandlers, playModes.keyHandlers);
  // The numbered elements hold the handlers below kSlotEventHandlerCount. The direction handler
  // goes under its own element, and restore reads it after the numbered ones.
  for (uint32_t i = 0; i < kSlotEventHandlerCount; ++i) s.Write(kSlotEventHandlers + i, playModes.eventHandlers[i]);
  s.Write(kSlotDirectionHandler, playModes.eventHandlers[kEventDirectionChange]);
  // One hook per ELuaHook index, in kSlotHooks order. Restore refuses any name whose part before
  // the first '.' is a Lua library.
  for (size_t i = 0; i < std::size(kSlotHooks); ++i) s.Write(kSlotHooks[i], lua->Hook(static_cast<ELuaHook>(i)));

  std::map<std::string, std::vector<CScriptBlock>> pageTags;
  std::map<std::string, CMessageLayers::CFontStack> pageFonts;
  std::map<std::string, CScriptBlock> pageSettings;
  std::map<std::string, CScriptBlock> pendingSettings;
  // Each page is split into four maps keyed by layer, and parts that are empty or unset are left
  // out. Restore replays settings first and page tags after them.
  for (const auto& [layer, page] : messages->Pages()) {
    if (!page.tags.empty()) pageTags.emplace(layer, page.tags);
    if (!page.fontStack.empty()) pageFonts.emplace(layer, page.fontStack);
    if (page.pageSetting) pageSettings.emplace(layer, *page.pageSetting);
    if (page.pendingSetting) pendingSettings.emplace(layer, *page.pendingSetting);
  }
  s.Write(kSlotPageTags, pageTags);
  s.Write(kSlotPageFonts, pageFonts);
  s.Write(kSlotPageSettings, pageSettings);
  s.Write(kSlotPendingSettings, pendingSettings);
  s.Write(kSlotLayerTags, layerTags);
  const CSoundRecords& records = sound->Records();
  s.Write(kSlotOtherTags, records.otherTags);
  s.Write(kSlotHasMusic, records.hasMusic);
  // Written only with hasMusic. Restore reads the tag only then, and clears hasMusic when the tag
  // is missing.
  if (records.hasMusic) s.Write(kSlotMusicTag, records.musicTag);
  s.Write(kSlotVariables, *variables);
  s.Write(kSlotLayered, messages->LayeredNames());
  // Restore clears the backlog before reading, so a slot written without it loads with an empty
  // backlog.
  if (withBacklog) s.Write(kSlotBacklog, *backlogPages);
  // The bytes this call added become the next hint. With a start of 100 and 9100 written, the hint
  // is 9000.
  slotSizeHint = s.WrittenSize() > start ? s.WrittenSize() - start : 0;
}

bool CCorvane::WriteSaveFile(const std::string& name, char kind, const std::function<void(CSerializer&)>& fill) {
  CSerializer serializer;
  // The image is filled before the hook runs, so changes the hook makes reach only a later save.
  fill(serializer);
  // The state is in the image already: what the hook changes is saved by
  // the next save, as the game's Lua expects.
  lua->CallHook(ELuaHook::kSave, {{"file", name}});
  return saveFiles.WriteSaveFile(name, kind, serializer);
}

bool CCorvane::SaveSlot(const std::string& name, bool withBacklog) {
  return WriteSaveFile(name, kSaveKindSlot, [&](CSerializer& s) { WriteSlot(s, withBacklog); });
}

void CCorvane::SaveSystemData(bool force) {
  // TakeGlobalDirty is evaluated before force, so it is called on every call, including forced
  // ones. force applies only to the global file; system.dat is written only when its own flag is
  // taken.
  if (variables->TakeGlobalDirty() || force)
    WriteSaveFile("saveg.dat", kSaveKindGlobal,
                  [&](CSerializer& s) { CSaveFiles::FillGlobalFile(s, *variables, readMarks); });
  if (variables->TakeSystemDirty())
    WriteSaveFile("system.dat", kSaveKindSystem, [&](CSerializer& s) { CSaveFiles::FillSystemFile(s, *variables); });
}

}  // namespace corvane

// Loading a slot: the engine is reset, the interpreter's fields are read
// back, and the recorded blocks rebuild the screen. A slot is untrusted:
// everything read is checked, and the recorded blocks run only through the
// replay rules.
#include <algorithm>
#include <iterator>
#include <set>

#include "base/path.h"
#include "engine/corvane.h"
#include "engine/engine_messages.h"
#include "engine/page_replay.h"
#include "engine/restricted_dispatch.h"
#include "engine/slot_elements.h"
#include "lua/lua_binding.h"
#include "text/tween_info_image.h"

namespace corvane {
namespace {

// What a restored caret may be doing. A wait on something that is gone (a
// tween, a transition, a sound, a video, a request, a text field) would
// never end: the caret runs on instead. A game that had ended stays ended.
int32_t ResumableState(int32_t state) {
  return state == kStateClickWait || state == kStateStopped || state == kStateEnd ? state : kStateRunning;
}

// Hooks are the game's own functions. Named by a save, Lua's libraries
// could make files (os.tmpname), read the terminal (debug.debug) or print.
bool NamesLuaLibrary(const std::string& function) {
  static const char* const kLibraryNames[] = {
      "_G",       "assert",   "collectgarbage", "coroutine", "debug",    "dofile",       "error",  "gcinfo",
      "getfenv",  "getmetatable", "io",         "ipairs",    "load",     "loadfile",     "loadstring", "math",
      "module",   "newproxy", "next",           "os",        "package",  "pairs",        "pcall",  "pluto",
      "print",    "rawequal", "rawget",         "rawset",    "require",  "select",       "setfenv", "setmetatable",
      "string",   "table",    "tonumber",       "tostring",  "type",     "unpack",       "xpcall"};
  const std::string first = function.substr(0, function.find('.'));
  return std::any_of(std::begin(kLibraryNames), std::end(kLibraryNames),
                     [&](const char* name) { return first == name; });
}

}  // namespace

void CCorvane::ReplayBlock(CScriptBlock block) {
  if (dispatchDepth >= kMaxDispatchDepth) return;
  if (block.fromSave && RefusedFromSave(block)) return;
  const TagHandler* handler = tags.Find(block.name);
  if (!handler) return;
  ++blocksRun;
  ++dispatchDepth;
  (*handler)(*this, block, true);
  --dispatchDepth;
}

bool CCorvane::RefusedFromSave(const CScriptBlock& block, bool firing) {
  if (firing ? MayFireFromSave(block, tags, charset) : MayRunFromSave(block, tags, charset)) return false;
  Log(1, kSavedBlockRefusedAt, caret.file.c_str(), block.line,
      firing && block.Has("handler") ? block.Get("handler").c_str() : block.name.c_str());
  return true;
}

bool CCorvane::LoadSlot(const std::string& name) {
  // One restore a frame: a restored game that loads again at once (its
  // queue or a handler reaching a load) would otherwise never leave it.
  if (restoring || (updating && restoredThisUpdate)) {
    Log(1, kLoadInRestoreRefused, name.c_str());
    return true;
  }
  std::string bytes;
  char kind = 0;
  int32_t version = 0;
  if (saveFiles.ReadSaveFile(name, bytes, kind, version) || kind != kSaveKindSlot) return true;
  CSerializer serializer;
  if (serializer.Load(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8)) return true;
  restoredThisUpdate = updating;
  RestoreSlot(serializer);
  // Once, with the whole game back.
  lua->CallHook(ELuaHook::kLoad, {{"file", name}});
  return false;
}

void CCorvane::RestoreSlot(CSerializer& s) {
  // Scripts loaded on the way run their [lua] blocks, which may ask for a
  // load: none may start while this one runs.
  struct CRestoring {
    bool& flag;
    explicit CRestoring(bool& flag) : flag(flag) { flag = true; }
    ~CRestoring() { flag = false; }
  } restoringNow(restoring);

  // 1. The game as at start-up; the boot script not loading is no reason to
  // refuse the slot, whose caret is somewhere else.
  Reset();
  // Names of the game's own files: inside the game folder, or not at all.
  auto gameFile = [this](const std::string& name) { return name.empty() || StaysInsideGameData(name, charset); };

  // 2. The interpreter's fields.
  s.Read(kSlotAutoAllowed, playModes.autoAllowed);
  std::map<std::string, CIconImage> autoIcons;
  if (!s.Read(kSlotAutoIcons, autoIcons)) {
    playModes.autoIndicators.clear();
    for (const auto& [layer, icon] : autoIcons)
      if (icon.enabled) playModes.autoIndicators.emplace(layer, icon.layer);
  }
  s.Read(kSlotSkipAllowed, playModes.skipAllowed);
  std::vector<std::string> macros;
  if (!s.Read(kSlotMacroFiles, macros)) {
    std::erase_if(macros, [&](const std::string& file) { return file.empty() || !gameFile(file); });
    macroFiles = std::move(macros);
  }
  CCaret restored = caret;
  s.Read(kSlotCaret, restored);
  std::deque<CCaret> stack;
  s.Read(kSlotCallStack, stack);
  if (stack.size() > kMaxCallDepth) {
    Log(1, kCallStackTruncated, restored.file.c_str());
    stack.erase(stack.begin(), stack.end() - static_cast<std::ptrdiff_t>(kMaxCallDepth));
  }
  s.Read(kSlotMenuAllowed, playModes.menuAllowed);
  std::string menuFile;
  if (!s.Read(kSlotMenuFile, menuFile) && gameFile(menuFile)) playModes.menuFile = menuFile;
  s.Read(kSlotInsideMenu, insideMenu);
  s.Read(kSlotMenuNesting, menuNesting);
  menuNesting = std::clamp<int32_t>(menuNesting, 0, static_cast<int32_t>(stack.size()));
  int32_t mode = autoSaveMode;
  if (!s.Read(kSlotAutoSaveMode, mode) && mode >= 0 && mode <= 2) autoSaveMode = mode;
  int32_t debug = 0;
  if (!s.Read(kSlotDebugMode, debug) && debug >= 0 && debug <= 2) logger.SetMode(debug);
  if (!s.Read(kSlotDebugLevel, debug)) logger.SetLevel(debug);
  s.Read(kSlotStopByClick, playModes.stopByClick);
  s.Read(kSlotStopByStop, playModes.stopByStop);
  s.Read(kSlotSyncChannels, playModes.syncChannels);
  s.Read(kSlotSkipUnread, playModes.skipUnread);

  std::string currentLayer = messages->CurrentLayerName();
  s.Read(kSlotCurrentLayer, currentLayer);
  s.Read(kSlotLayerStack, messages->LayerStack());
  s.Read(kSlotDefaultFont, messages->DefaultFont());
  for (const CRecipeElement& recipe : kSlotRecipes) {
    std::map<std::string, std::vector<CTweenInfoImage>> lists;
    if (s.Read(recipe.element, lists)) continue;
    for (const auto& [layer, images] : lists) messages->Recipes(recipe.type, layer) = FromImages(images);
  }
  s.Read(kSlotHideAllowed, playModes.hideAllowed);
  std::set<std::string> names;
  if (!s.Read(kSlotHideList, names)) playModes.hideList.assign(names.begin(), names.end());
  s.Read(kSlotBacklogAllowed, playModes.backlogAllowed);
  s.Read(kSlotBacklogWrite, backlog->write);
  s.Read(kSlotBacklogFonts, backlog->keepFonts);
  s.Read(kSlotBacklogLayer, backlog->layer);
  if (!s.Read(kSlotBacklogHidden, names)) backlog->hidden.assign(names.begin(), names.end());
  std::map<std::string, CIconImage> backlogIcons;
  if (!s.Read(kSlotBacklogIcons, backlogIcons))
    for (const auto& [layer, icon] : backlogIcons) backlog->icons[layer] = {icon.enabled, icon.layer};
  std::map<std::string, CGlyphImage> glyphs;
  if (!s.Read(kSlotGlyphs, glyphs))
    for (const auto& [layer, image] : glyphs) messages->Glyph(layer) = image.info;

  // Handler blocks stay marked as read from a save and are judged again
  // when they fire; those that could never fire are dropped now.
  auto allowed = [&](const CScriptBlock& block) {
    if (MayFireFromSave(block, tags, charset)) return true;
    Log(1, kSavedHandlerRefused, block.Get("handler").c_str());
    return false;
  };
  std::map<int32_t, CScriptBlock> keyHandlers;
  if (!s.Read(kSlotKeyHandlers, keyHandlers)) {
    playModes.keyHandlers.clear();
    for (auto& [key, block] : keyHandlers)
      if (allowed(block)) playModes.keyHandlers.emplace(key, std::move(block));
  }
  for (uint32_t i = 0; i <= kSlotEventHandlerCount; ++i) {
    CScriptBlock block;
    if (s.Read(i < kSlotEventHandlerCount ? kSlotEventHandlers + i : kSlotDirectionHandler, block) || !allowed(block))
      continue;
    playModes.eventHandlers[i] = std::move(block);
  }
  for (size_t i = 0; i < std::size(kSlotHooks); ++i) {
    std::string function;
    if (s.Read(kSlotHooks[i], function)) continue;
    if (NamesLuaLibrary(function)) {
      Log(1, kSavedHookRefused, function.c_str());
      continue;
    }
    lua->SetHook(static_cast<ELuaHook>(i), function);
  }

  std::map<std::string, std::vector<CScriptBlock>> pageTags;
  std::map<std::string, CMessageLayers::CFontStack> pageFonts;
  std::map<std::string, CScriptBlock> pageSettings;
  std::map<std::string, CScriptBlock> pendingSettings;
  s.Read(kSlotPageTags, pageTags);
  s.Read(kSlotPageFonts, pageFonts);
  s.Read(kSlotPageSettings, pageSettings);
  s.Read(kSlotPendingSettings, pendingSettings);
  LayerHistory layers;
  s.Read(kSlotLayerTags, layers);
  CSoundRecords records;
  s.Read(kSlotOtherTags, records.otherTags);
  s.Read(kSlotHasMusic, records.hasMusic);
  if (records.hasMusic && s.Read(kSlotMusicTag, records.musicTag)) records.hasMusic = false;

  // 3. Variables and backlog.
  auto fresh = std::make_unique<CCorvaneVariables>();
  fresh->quoteCharacters.insert('\'');
  fresh->charsetCode = charset;
  s.Read(kSlotVariables, *fresh);
  variables = std::move(fresh);
  // A scope for every call, as the calls that made them would have left.
  while (variables->ScopeCount() > stack.size()) variables->PopScope();
  while (variables->ScopeCount() < stack.size()) variables->PushScope();
  saveFiles.LoadSystemFile("saveg.dat", kSaveKindGlobal, *variables, readMarks);
  saveFiles.LoadSystemFile("system.dat", kSaveKindSystem, *variables, readMarks);
  SetEngineSystemVariables();
  backlogPages->Clear();
  s.Read(kSlotBacklog, *backlogPages);

  // 4. The message layers placed in the layer tree.
  std::vector<std::string> layered;
  s.Read(kSlotLayered, layered);

  // 5. The scenario files of the positions. A file that changed since the
  // save may have fewer blocks now: the index is kept as saved (the step
  // loop takes an index past the end as the end of the file), so the next
  // save still holds the saved position.
  auto place = [&](CCaret& at) {
    at.state = ResumableState(at.state);
    at.previousState = ResumableState(at.previousState);
    at.ClearWaits();
    std::erase_if(at.pending, [&](const CScriptBlock& block) {
      if (MayRunFromSave(block, tags, charset)) return false;
      Log(1, kSavedBlockRefused, block.name.c_str());
      return true;
    });
    if (!gameFile(at.file)) {
      Log(1, kSavedScenarioUnreadable, at.file.c_str());
      at.file.clear();
    }
    if (at.file.empty()) return;
    std::string name = at.file;
    if (LoadScript(name)) {
      Log(1, kSavedScenarioUnreadable, at.file.c_str());
      return;
    }
    at.file = name;
    const CScriptFile* script = scripts.Find(name);
    const int32_t count = script ? static_cast<int32_t>(script->blocks.size()) : 0;
    if (at.index < 0 || at.index > count) {
      Log(1, kSavedPositionPastEnd, name.c_str(), at.index, count);
      // Before the start is no place to run from; past the end is read as
      // the end and written back as it was saved.
      if (at.index < 0) at.index = 0;
    }
  };
  for (CCaret& entry : stack) place(entry);
  place(restored);
  callStack = std::move(stack);
  caret = std::move(restored);

  // 6. Locked: the replayed tags cannot change the state.
  const int32_t resumeState = caret.state;
  const int32_t resumePrevious = caret.previousState;
  caret.state = kStateRestoring;
  // A replayed page that no longer fits (other fonts now) would queue a new
  // page on the caret: the replay leaves the saved queue as it was.
  const std::deque<CScriptBlock> queued = caret.pending;

  // 7. Layered message layers.
  for (const std::string& name : layered) {
    messages->Select(name);
    messages->SetLayered(name, true);
  }
  // 8. Font stacks as the pages began.
  for (const auto& [layer, stack] : pageFonts) {
    messages->Page(layer).fontStack = stack;
    if (stack.empty()) continue;
    messages->Select(layer);
    messages->FontStack(layer) = stack;
    messages->ApplyTopFont(layer);
  }
  // 9. Settings carried into the pages; they work on the current layer.
  for (const auto& [layer, block] : pageSettings) {
    if (!IsReplayable(EReplayRecord::kSetting, block, tags, charset)) continue;
    messages->Page(layer).pageSetting = block;
    messages->Select(layer);
    messages->SetCurrent(layer);
    ReplayBlock(block);
  }
  for (const auto& [layer, block] : pendingSettings)
    if (IsReplayable(EReplayRecord::kSetting, block, tags, charset)) messages->Page(layer).pendingSetting = block;
  // 10. Pages, shown whole.
  for (const auto& [layer, blocks] : pageTags) {
    messages->Select(layer);
    messages->SetCurrent(layer);
    messages->Ruby().inRuby = false;
    std::vector<CScriptBlock>& kept = messages->Page(layer).tags;
    kept.clear();
    ReplayPageTags(*this, blocks, &kept);
    CTextRenderer& renderer = messages->Current();
    renderer.FinishTweensAndRelayout();
    renderer.StartTweens({}, true);
  }
  messages->Select(currentLayer);
  messages->SetCurrent(currentLayer);
  variables->SetString("s.current_message_layer", currentLayer);
  // 11. Layers: every layer exists before any is changed or moved into
  // another, whatever order the paths sort in.
  for (auto& [path, blocks] : layers)
    std::erase_if(blocks,
                  [&](const CScriptBlock& block) { return !IsReplayable(EReplayRecord::kLayer, block, tags, charset); });
  std::erase_if(layers, [](const auto& entry) { return entry.second.empty(); });
  auto creates = [](const CScriptBlock& block) {
    return block.name == "lyc" || (block.name == "anime" && block.Get("mode") == "init");
  };
  for (const auto& [path, blocks] : layers)
    for (const CScriptBlock& block : blocks)
      if (creates(block)) ReplayBlock(block);
  for (const auto& [path, blocks] : layers)
    for (const CScriptBlock& block : blocks)
      if (!creates(block)) ReplayBlock(block);
  layerTags = std::move(layers);
  // 12. Glyphs wait hidden until the next wait shows them.
  if (const CCorvaneLayerPtr& root = graphics->Root()) {
    for (const auto& [layer, info] : messages->Glyphs()) {
      for (const std::string* path : {&info.layer, &info.rpLayer}) {
        CCorvaneLayerPtr node;
        if (!path->empty() && !root->FindLayer(*path, node) && node) node->SetVisible(false);
      }
    }
  }
  // 13, 14. Music, then the looping effects.
  if (records.hasMusic && IsReplayable(EReplayRecord::kMusic, records.musicTag, tags, charset))
    ReplayBlock(records.musicTag);
  else
    records.hasMusic = false;
  std::erase_if(records.otherTags,
                [&](const auto& entry) { return !IsReplayable(EReplayRecord::kOther, entry.second, tags, charset); });
  for (const auto& [id, block] : records.otherTags) ReplayBlock(block);
  sound->Records() = records;

  // 15. The state the caret held.
  caret.pending = queued;
  caret.state = resumeState;
  caret.previousState = resumePrevious;
}

}  // namespace corvane

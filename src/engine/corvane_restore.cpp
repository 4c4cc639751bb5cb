// Loading a slot: the engine is reset, the interpreter's fields are read
// back, and the recorded blocks rebuild the screen. A slot is untrusted:
// everything read is checked, and the recorded blocks run only through the
// replay rules.
#include <algorithm>
#include <set>

#include "engine/corvane.h"
#include "engine/engine_messages.h"
#include "engine/replay_rules.h"
#include "engine/slot_elements.h"
#include "lua/lua_binding.h"
#include "text/tween_info_image.h"

namespace corvane {
namespace {

const char* const kRecipeTypes[] = {"in", "out", "show", "hide"};
const uint32_t kRecipeElements[] = {13, 14, 59, 60};

// What a restored caret may be doing. A wait on something that is gone (a
// tween, a transition, a sound, a video, a request, a text field) would
// never end: the caret runs on instead.
int32_t ResumableState(int32_t state) {
  return state == kStateClickWait || state == kStateStopped ? state : kStateRunning;
}

}  // namespace

void CCorvane::ReplayBlock(CScriptBlock block) {
  if (dispatchDepth >= kMaxDispatchDepth) return;
  const TagHandler* handler = tags.Find(block.name);
  if (!handler) return;
  ++dispatchDepth;
  (*handler)(*this, block, true);
  --dispatchDepth;
}

bool CCorvane::LoadSlot(const std::string& name) {
  std::string bytes;
  char kind = 0;
  int32_t version = 0;
  if (saveFiles.ReadSaveFile(name, bytes, kind, version) || kind != kSaveKindSlot) return true;
  CSerializer serializer;
  if (serializer.Load(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8)) return true;
  RestoreSlot(serializer);
  lua->CallHook(ELuaHook::kLoad, {{"file", name}});
  return false;
}

void CCorvane::RestoreSlot(CSerializer& s) {
  // 1. The game as at start-up; the boot script not loading is no reason to
  // refuse the slot, whose caret is somewhere else.
  Reset();

  // 2. The interpreter's fields.
  s.Read(1, playModes.autoAllowed);
  std::map<std::string, CIconImage> autoIcons;
  if (!s.Read(19, autoIcons)) {
    playModes.autoIndicators.clear();
    for (const auto& [layer, icon] : autoIcons)
      if (icon.enabled) playModes.autoIndicators.emplace(layer, icon.layer);
  }
  s.Read(2, playModes.skipAllowed);
  s.Read(36, macroFiles);
  CCaret restored = caret;
  s.Read(3, restored);
  std::deque<CCaret> stack;
  s.Read(4, stack);
  if (stack.size() > kMaxCallDepth) {
    Log(1, kCallStackTruncated, restored.file.c_str());
    stack.erase(stack.begin(), stack.end() - static_cast<std::ptrdiff_t>(kMaxCallDepth));
  }
  s.Read(6, playModes.menuAllowed);
  s.Read(51, playModes.menuFile);
  s.Read(7, insideMenu);
  s.Read(8, menuNesting);
  menuNesting = std::clamp<int32_t>(menuNesting, 0, static_cast<int32_t>(stack.size()));
  int32_t mode = autoSaveMode;
  if (!s.Read(5, mode) && mode >= 0 && mode <= 2) autoSaveMode = mode;
  int32_t debug = 0;
  if (!s.Read(9, debug) && debug >= 0 && debug <= 2) logger.SetMode(debug);
  if (!s.Read(39, debug)) logger.SetLevel(debug);
  s.Read(57, playModes.stopByClick);
  s.Read(58, playModes.stopByStop);
  s.Read(35, playModes.syncChannels);
  s.Read(68, playModes.skipUnread);

  std::string currentLayer = messages->CurrentLayerName();
  s.Read(11, currentLayer);
  s.Read(12, messages->LayerStack());
  s.Read(63, messages->DefaultFont());
  for (size_t i = 0; i < 4; ++i) {
    std::map<std::string, std::vector<CTweenInfoImage>> lists;
    if (s.Read(kRecipeElements[i], lists)) continue;
    for (const auto& [layer, images] : lists) messages->Recipes(kRecipeTypes[i], layer) = FromImages(images);
  }
  s.Read(15, playModes.hideAllowed);
  std::set<std::string> names;
  if (!s.Read(16, names)) playModes.hideList.assign(names.begin(), names.end());
  s.Read(17, playModes.backlogAllowed);
  s.Read(52, backlog->write);
  s.Read(61, backlog->keepFonts);
  s.Read(62, backlog->layer);
  if (!s.Read(37, names)) backlog->hidden.assign(names.begin(), names.end());
  std::map<std::string, CIconImage> backlogIcons;
  if (!s.Read(20, backlogIcons))
    for (const auto& [layer, icon] : backlogIcons) backlog->icons[layer] = {icon.enabled, icon.layer};
  std::map<std::string, CGlyphImage> glyphs;
  if (!s.Read(18, glyphs))
    for (const auto& [layer, image] : glyphs) messages->Glyph(layer) = image.info;

  // Handler blocks run whatever tag they name when their event comes: none
  // may reach the tags that touch files, native code or the network.
  auto allowed = [this](const CScriptBlock& block) {
    if (!RunsForbiddenTag(block)) return true;
    Log(1, kSavedHandlerRefused, block.Get("handler").c_str());
    return false;
  };
  std::map<int32_t, CScriptBlock> keyHandlers;
  if (!s.Read(56, keyHandlers)) {
    playModes.keyHandlers.clear();
    for (auto& [key, block] : keyHandlers)
      if (allowed(block)) playModes.keyHandlers.emplace(key, std::move(block));
  }
  for (uint32_t i = 0; i <= 10; ++i) {
    CScriptBlock block;
    if (s.Read(i < 10 ? 40 + i : 33, block) || !allowed(block)) continue;
    playModes.eventHandlers[i] = std::move(block);
  }
  const std::pair<uint32_t, ELuaHook> hooks[] = {{34, ELuaHook::kEnterFrame},
                                                  {38, ELuaHook::kClickWaitIn},
                                                  {50, ELuaHook::kClickWaitOut},
                                                  {69, ELuaHook::kSave},
                                                  {70, ELuaHook::kLoad}};
  for (const auto& [tag, hook] : hooks) {
    std::string function;
    if (!s.Read(tag, function)) lua->SetHook(hook, function);
  }

  std::map<std::string, std::vector<CScriptBlock>> pageTags;
  std::map<std::string, CMessageLayers::CFontStack> pageFonts;
  std::map<std::string, CScriptBlock> pageSettings;
  std::map<std::string, CScriptBlock> pendingSettings;
  s.Read(24, pageTags);
  s.Read(25, pageFonts);
  s.Read(66, pageSettings);
  s.Read(67, pendingSettings);
  LayerHistory layers;
  s.Read(26, layers);
  CSoundRecords records;
  s.Read(53, records.otherTags);
  s.Read(28, records.hasMusic);
  if (records.hasMusic && s.Read(29, records.musicTag)) records.hasMusic = false;

  // 3. Variables and backlog.
  auto fresh = std::make_unique<CCorvaneVariables>();
  fresh->quoteCharacters.insert('\'');
  fresh->charsetCode = charset;
  s.Read(30, *fresh);
  variables = std::move(fresh);
  // A scope for every call, as the calls that made them would have left.
  while (variables->ScopeCount() > stack.size()) variables->PopScope();
  while (variables->ScopeCount() < stack.size()) variables->PushScope();
  saveFiles.LoadSystemFile("saveg.dat", kSaveKindGlobal, *variables, readMarks);
  saveFiles.LoadSystemFile("system.dat", kSaveKindSystem, *variables, readMarks);
  SetEngineSystemVariables();
  backlogPages->Clear();
  s.Read(31, *backlogPages);

  // 4. The message layers placed in the layer tree.
  std::vector<std::string> layered;
  s.Read(64, layered);

  // 5. The scenario files of the positions. A file that changed since the
  // save may have fewer blocks now: the position is kept inside it.
  auto place = [this](CCaret& at) {
    at.state = ResumableState(at.state);
    at.previousState = ResumableState(at.previousState);
    at.ClearWaits();
    std::erase_if(at.pending, [this](const CScriptBlock& block) {
      if (!RunsForbiddenTag(block)) return false;
      Log(1, kSavedBlockRefused, block.name.c_str());
      return true;
    });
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
      Log(1, kSavedPositionMoved, name.c_str(), at.index, std::clamp(at.index, 0, count));
      at.index = std::clamp(at.index, 0, count);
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
    if (!IsReplayable(EReplayRecord::kSetting, block)) continue;
    messages->Page(layer).pageSetting = block;
    messages->Select(layer);
    messages->SetCurrent(layer);
    ReplayBlock(block);
  }
  for (const auto& [layer, block] : pendingSettings)
    if (IsReplayable(EReplayRecord::kSetting, block)) messages->Page(layer).pendingSetting = block;
  // 10. Pages, shown whole.
  for (const auto& [layer, blocks] : pageTags) {
    messages->Select(layer);
    messages->SetCurrent(layer);
    messages->inRuby = false;
    std::vector<CScriptBlock>& kept = messages->Page(layer).tags;
    kept.clear();
    for (const CScriptBlock& block : blocks) {
      if (!IsReplayable(EReplayRecord::kPage, block)) continue;
      kept.push_back(block);
      ReplayBlock(block);
    }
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
    std::erase_if(blocks, [](const CScriptBlock& block) { return !IsReplayable(EReplayRecord::kLayer, block); });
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
  if (records.hasMusic && IsReplayable(EReplayRecord::kMusic, records.musicTag))
    ReplayBlock(records.musicTag);
  else
    records.hasMusic = false;
  std::erase_if(records.otherTags,
                [](const auto& entry) { return !IsReplayable(EReplayRecord::kOther, entry.second); });
  for (const auto& [id, block] : records.otherTags) ReplayBlock(block);
  sound->Records() = records;

  // 15. The state the caret held.
  caret.pending = queued;
  caret.state = resumeState;
  caret.previousState = resumePrevious;
}

}  // namespace corvane

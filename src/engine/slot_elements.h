#pragma once
// The interpreter's small records as a slot keeps them: each a nested image
// with fixed element numbers, so saves keep loading as the records grow.
#include <cstdint>
#include <string>

#include "base/serializer.h"
#include "engine/message_layers.h"

namespace corvane {

// The element numbers of a slot image, one table for the writer and the
// restore. The numbers are the file format: never renumber one.
enum ESlotElement : uint32_t {
  kSlotAutoAllowed = 1,
  kSlotSkipAllowed = 2,
  kSlotCaret = 3,
  kSlotCallStack = 4,
  kSlotAutoSaveMode = 5,
  kSlotMenuAllowed = 6,
  kSlotInsideMenu = 7,
  kSlotMenuNesting = 8,
  kSlotDebugMode = 9,
  kSlotCurrentLayer = 11,
  kSlotLayerStack = 12,
  kSlotHideAllowed = 15,
  kSlotHideList = 16,
  kSlotBacklogAllowed = 17,
  kSlotGlyphs = 18,
  kSlotAutoIcons = 19,
  kSlotBacklogIcons = 20,
  kSlotPageTags = 24,
  kSlotPageFonts = 25,
  kSlotLayerTags = 26,
  kSlotHasMusic = 28,
  kSlotMusicTag = 29,
  kSlotVariables = 30,
  kSlotBacklog = 31,
  kSlotDirectionHandler = 33,
  kSlotHookEnterFrame = 34,
  kSlotSyncChannels = 35,
  kSlotMacroFiles = 36,
  kSlotBacklogHidden = 37,
  kSlotHookClickWaitIn = 38,
  kSlotDebugLevel = 39,
  // 40 to 49: the engine event handlers in the order of EEngineEvent.
  kSlotEventHandlers = 40,
  kSlotHookClickWaitOut = 50,
  kSlotMenuFile = 51,
  kSlotBacklogWrite = 52,
  kSlotOtherTags = 53,
  kSlotKeyHandlers = 56,
  kSlotStopByClick = 57,
  kSlotStopByStop = 58,
  kSlotBacklogFonts = 61,
  kSlotBacklogLayer = 62,
  kSlotDefaultFont = 63,
  kSlotLayered = 64,
  kSlotKeyConfig = 65,
  kSlotPageSettings = 66,
  kSlotPendingSettings = 67,
  kSlotSkipUnread = 68,
  kSlotHookSave = 69,
  kSlotHookLoad = 70,
};

// The engine event handlers a slot keeps in elements 40 to 49.
constexpr uint32_t kSlotEventHandlerCount = 10;

// A message layer's recipe lists by type, with their elements.
struct CRecipeElement {
  const char* type;
  uint32_t element;
};
inline constexpr CRecipeElement kSlotRecipes[] = {{"in", 13}, {"out", 14}, {"show", 59}, {"hide", 60}};

// The Lua hooks by their index in ELuaHook (enter frame, click wait in and
// out, save, load), with their elements.
inline constexpr uint32_t kSlotHooks[] = {kSlotHookEnterFrame, kSlotHookClickWaitIn, kSlotHookClickWaitOut,
                                          kSlotHookSave, kSlotHookLoad};

// An indicator layer of a message layer (auto mode, backlog).
// Elements: 1 enabled, 2 layer path.
class CIconImage : public ISerializable {
 public:
  CIconImage() = default;
  CIconImage(bool enabled, std::string layer) : enabled(enabled), layer(std::move(layer)) {}
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  bool enabled = false;
  std::string layer;
};

// Click-wait glyph settings. Elements: 1 homing, 2 has a click-wait glyph,
// 3 has a page-wait glyph, 4 and 5 their layer paths, 6 and 7 the offset,
// 8 and 9 the page-wait glyph's own offset (an image without them gives it
// the click-wait offset, as the glyph tag does).
class CGlyphImage : public ISerializable {
 public:
  CGlyphImage() = default;
  explicit CGlyphImage(const CMessageLayers::CGlyphInfo& info) : info(info) {}
  void Serialize(CSerializer& serializer) const override;
  void Deserialize(CSerializer& serializer) override;

  CMessageLayers::CGlyphInfo info;
};

}  // namespace corvane

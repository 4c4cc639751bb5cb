// Tags: the seton and delon tags. One handler serves each family; it tells
// the event apart by the part of the name after "seton" / "delon".
#include <string>

#include "tags/standard_tags.h"
#include "base/parse_int.h"
#include "display/corvane_layer.h"
#include "engine/corvane.h"
#include "engine/play_mode.h"
#include "engine/tag_table.h"

namespace corvane {
namespace {

const char* const kLayerEvents[] = {"click", "rollover", "rollout", "dragin", "drag", "dragout"};
constexpr int32_t kLayerEventCount = 6;

int32_t LayerEventFromName(const std::string& name) {
  for (int32_t i = 0; i < kLayerEventCount; ++i)
    if (name == kLayerEvents[i]) return i;
  return -1;
}

// The layer that an event tag names; null when there is none.
CCorvaneLayerPtr FindEventLayer(CCorvane& engine, const CScriptBlock& b) {
  CCorvaneLayerPtr layer;
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  if (!root || root->FindLayer(b.Get("id"), layer)) return nullptr;
  return layer;
}

void SetOn(CCorvane& engine, CScriptBlock& b, bool) {
  // A handler without a file belongs to the file that set it.
  if (!b.Has("file")) b.params["file"] = engine.CurrentFile();
  const std::string event = b.name.substr(5);
  CPlayModes& modes = engine.PlayModes();

  int32_t kind = LayerEventFromName(event);
  if (kind >= 0) {
    CCorvaneLayerPtr layer = FindEventLayer(engine, b);
    if (!layer) return;
    // Clicks and rollovers without penetration reach only the topmost layer
    // of a frame; the other kinds always pass through.
    bool penetration = kind > 1 || b.Flag("penetration");
    CCorvane* owner = &engine;
    CScriptBlock block = b;
    layer->SetHandler(kind, [owner, kind, penetration, block]() { owner->FireLayerEvent(kind, penetration, block); });
    return;
  }
  if (event == "push") {
    modes.keyHandlers[Atoi32(b.Get("key"))] = b;
  } else if (event == "soundfinish") {
    engine.WaitSources().sound->SetFinishHandler(!b.Has("id"), b.Get("id"), b);
  } else {
    int32_t engineEvent = EngineEventFromName(event);
    if (engineEvent >= 0) modes.eventHandlers[engineEvent] = b;
  }
}

void DelOn(CCorvane& engine, CScriptBlock& b, bool) {
  const std::string event = b.name.substr(5);
  CPlayModes& modes = engine.PlayModes();

  int32_t kind = LayerEventFromName(event);
  if (kind >= 0) {
    if (CCorvaneLayerPtr layer = FindEventLayer(engine, b)) layer->SetHandler(kind, CLayerHandler());
    return;
  }
  if (event == "push") {
    modes.keyHandlers.erase(Atoi32(b.Get("key")));
  } else if (event == "soundfinish") {
    engine.WaitSources().sound->SetFinishHandler(!b.Has("id"), b.Get("id"), CScriptBlock());
  } else {
    int32_t engineEvent = EngineEventFromName(event);
    if (engineEvent >= 0) modes.eventHandlers[engineEvent] = CScriptBlock();
  }
}

}  // namespace

void RegisterEventTags(CTagTable& table) {
  std::vector<std::string> events(std::begin(kLayerEvents), std::end(kLayerEvents));
  events.insert(events.end(), {"push", "soundfinish"});
  for (int32_t i = 0; i < kEngineEventCount; ++i) events.emplace_back(EngineEventName(i));
  for (const std::string& event : events) {
    table.Register("seton" + event, SetOn);
    table.Register("delon" + event, DelOn);
  }
}

}  // namespace corvane

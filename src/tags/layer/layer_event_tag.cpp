/*
 * Maps pointer-event names to kinds and runs lyevent: it finds the layer set at id, then, by mode,
 * installs a handler that passes a copy of the block to the engine, clears the handler, or
 * switches it on or off. Unless internal, the block is appended to the layer's history so a loaded
 * game installs it again.
 */
#include "tags/layer/layer_event_tag.h"

#include "tags/layer/layer_history.h"
#include "engine/corvane.h"

namespace corvane {

// The kind is the index in kNames, so "drag" gives 4; any other name gives nullopt and the tag
// does nothing.
std::optional<int> PointerEventFromName(std::string_view name) {
  static constexpr std::string_view kNames[kPointerEventKinds] = {"click", "rollover", "rollout",
                                                                   "dragin", "drag",     "dragout"};
  for (int kind = 0; kind < kPointerEventKinds; ++kind)
    if (name == kNames[kind]) return kind;
  return std::nullopt;
}

void LayerEventTag(CCorvane& engine, CScriptBlock& block, bool internal) {
  const std::string& id = block.Get("id");
  // A missing node, or one that is not a CProgressiveLayerSet, ends the tag without a log line.
  auto* node = dynamic_cast<CProgressiveLayerSet*>(engine.Graphics().Root()->FindChildRaw(id));
  if (!node) return;
  std::optional<int> kind = PointerEventFromName(block.Get("type"));
  if (!kind) return;
  const bool imageLayer = node->GetKind() == kNodeImageLayer;
  const std::string& mode = block.Get("mode");
  if (mode == "init") {
    // Only clicks and rollovers compete for the first handler of a frame.
    const bool penetration = (*kind == kEventClick || *kind == kEventRollover) ? block.Flag("penetration") : true;
    CCorvane* owner = &engine;
    // The block is captured by value, so the handler keeps the parameters as they were when the
    // tag ran.
    node->SetHandler(*kind, [owner, kind = *kind, penetration, event = block] {
      owner->FireLayerEvent(kind, penetration, event);
    });
    // Only image layers are switched on here; other nodes keep their enabled state.
    if (imageLayer) node->EnableHandler(*kind, true);
  } else if (mode == "reset") {
    node->SetHandler(*kind, nullptr);
    if (imageLayer) node->EnableHandler(*kind, true);
  } else if (mode == "enable" || mode == "disable") {
    node->EnableHandler(*kind, mode == "enable");
  }
  if (!internal) RecordLayerAppended(engine.LayerTags(), id, block);
}

}  // namespace corvane

// Tags: anime. A frame animation is a wrapped node of the layer tree whose
// frames are image layers; "init" creates it with its first frame, "add"
// adds a frame at a time, "end" sets the loop end. Frames added after the
// animation is shown take effect at the next commit; its clock keeps running.
#include "tags/standard_tags.h"
#include "base/parse_int.h"
#include "display/animation_layer.h"
#include "tags/layer/layer_delete.h"
#include "tags/layer/layer_history.h"
#include "tags/layer/layer_image_loader.h"
#include "tags/layer/layer_messages.h"
#include "display/layer_properties.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {
namespace {

// The prepared animation at id (split from the shown one on first change),
// or null when id holds none.
std::shared_ptr<CAnimationLayer> FindAnimation(const CCorvaneLayerPtr& root, const std::string& id) {
  auto* node = dynamic_cast<CCorvaneLayer*>(root->FindChildRaw(id));
  if (!node || node->GetKind() != kNodeWrapped) return nullptr;
  if (!std::dynamic_pointer_cast<CAnimationLayer>(node->GetBackHolder())) return nullptr;
  return std::dynamic_pointer_cast<CAnimationLayer>(node->GetWritableHolder());
}

void Anime(CCorvane& engine, CScriptBlock& block, bool internal) {
  const std::string& id = block.Get("id");
  const std::string& mode = block.Get("mode");
  std::shared_ptr<ILayer> frame;
  if (mode != "end") {
    frame = CreateImageLayerFromBlock(engine, block);
    if (!frame) return;
    ApplyLayerProperties(*frame, block.params);
  }
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  if (!root) return;
  if (mode == "init") {
    auto animation = std::make_shared<CAnimationLayer>(engine.Clock());
    animation->Start(std::move(frame));
    DeleteLayerPath(engine, id, internal);
    CCorvaneLayerPtr node = CCorvaneLayer::MakeWrapped(animation);
    root->SetChild(id, node);
    if (root->FindChildRaw(id) != node.get()) return;  // no place below an image layer
    if (!internal) RecordLayerCreation(engine.LayerTags(), id, block);
    return;
  }
  std::shared_ptr<CAnimationLayer> animation = FindAnimation(root, id);
  if (!animation) {
    engine.Log(1, kAnimationNotFound, engine.CurrentFile().c_str(), block.line, block.name.c_str(), id.c_str());
    return;
  }
  if (mode == "add")
    animation->AddFrame(Atoi32(block.Get("time")), std::move(frame));
  else if (mode == "end")
    animation->AddFrame(Atoi32(block.Get("time")), nullptr);
  if (!internal) RecordLayerAppended(engine.LayerTags(), id, block);
}

}  // namespace

void RegisterAnimeTags(CTagTable& table) {
  table.Register("anime", Anime);
  table.DeclareLookAhead("anime", {{"file", "mask"}, ETagFlow::kNext});
}

}  // namespace corvane

// Tags: lyc, lydel, animedel, lyprop, lyevent, lydrag, lyedit.
// Structure and lyprop's properties change the prepared (back) generation
// and show at the next commit; handlers, drag settings and pixels reach
// both generations at once. Unless replayed (internal), each tag keeps the
// layer history that a loaded game is rebuilt from.
#include "tags/standard_tags.h"
#include "base/parse_int.h"
#include "tags/layer/layer_delete.h"
#include "tags/layer/layer_event_tag.h"
#include "tags/layer/layer_history.h"
#include "tags/layer/layer_image_loader.h"
#include "tags/layer/layer_messages.h"
#include "display/layer_pixels.h"
#include "display/layer_properties.h"
#include "engine/corvane.h"
#include "engine/tag_table.h"

namespace corvane {
namespace {

// The node at id in the prepared tree, or null.
CProgressiveDisplayObjectSet* FindNode(CCorvane& engine, const std::string& id) {
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  return root ? root->FindChildRaw(id) : nullptr;
}

void LogNotFound(CCorvane& engine, const CScriptBlock& block) {
  engine.Log(2, kLayerNotFound, engine.CurrentFile().c_str(), block.line, block.name.c_str(),
             block.Get("id").c_str());
}

void LayerCreate(CCorvane& engine, CScriptBlock& block, bool internal) {
  std::shared_ptr<ILayer> layer = CreateImageLayerFromBlock(engine, block);
  if (!layer) return;  // an existing layer at id stays
  const std::string& id = block.Get("id");
  DeleteLayerPath(engine, id, internal);
  CCorvaneLayerPtr node = CCorvaneLayer::MakeImageLayer(std::move(layer));
  const CCorvaneLayerPtr& root = engine.Graphics().Root();
  root->SetChild(id, node);
  // Below an image layer there is no place for it: nothing to remember.
  if (root->FindChildRaw(id) != node.get()) return;
  if (!internal) RecordLayerCreation(engine.LayerTags(), id, block);
}

void LayerDelete(CCorvane& engine, CScriptBlock& block, bool internal) {
  DeleteLayerPath(engine, block.Get("id"), internal);
}

void LayerProperties(CCorvane& engine, CScriptBlock& block, bool internal) {
  const std::string& id = block.Get("id");
  CProgressiveDisplayObjectSet* found = FindNode(engine, id);
  if (!found && id == "!") found = engine.Graphics().Root().get();
  if (auto* node = dynamic_cast<CCorvaneLayer*>(found)) {
    node->ApplyProperties(block.params);
    if (block.Has("clickablethreshold")) node->SetClickableThreshold(Atoi32(block.Get("clickablethreshold")));
    if (block.Has("draggable")) node->SetDraggable(block.Flag("draggable"));
    if (block.Has("alpha")) node->SetNodeAlpha(Atoi32(block.Get("alpha")));
    if (!internal) RecordLayerMerged(engine.LayerTags(), id, block);
    return;
  }
  // "~name": a display object registered outside the tree (message layers).
  if (id.size() > 1 && id[0] == '~') {
    auto& objects = engine.Graphics().TopLevelObjects();
    auto object = objects.find(id.substr(1));
    if (object != objects.end() && object->second) {
      ApplyLayerProperties(*object->second, block.params);
      if (!internal) RecordLayerMerged(engine.LayerTags(), id, block);
      return;
    }
  }
  LogNotFound(engine, block);
}

void LayerDrag(CCorvane& engine, CScriptBlock& block, bool) {
  auto* node = dynamic_cast<CProgressiveLayerSet*>(FindNode(engine, block.Get("id")));
  if (!node) {
    LogNotFound(engine, block);
    return;
  }
  node->BeginDrag();
}

// The image a layer may change: one that no one else can see. An image
// shared through the surface cache is copied first, so other layers and
// later loads of that file keep the picture as the file has it.
std::shared_ptr<ISurface> OwnImage(CCorvane& engine, CProgressiveLayerSet& node, std::shared_ptr<ISurface> image) {
  if (!engine.Graphics().Surfaces().Holds(image.get())) return image;
  std::shared_ptr<ISurface> copy = CopySurfacePixels(engine.Graphics().SurfaceFactory(), *image);
  if (copy) node.SetSurface(copy);
  return copy;
}

void LayerEdit(CCorvane& engine, CScriptBlock& block, bool internal) {
  const std::string& id = block.Get("id");
  auto* node = dynamic_cast<CProgressiveLayerSet*>(FindNode(engine, id));
  if (!node) {
    LogNotFound(engine, block);
    return;
  }
  std::shared_ptr<ISurface> image = node->GetSurface();
  if (!image) {
    engine.Log(2, kLayerHasNoSurface, engine.CurrentFile().c_str(), block.line, block.name.c_str(), id.c_str());
    return;
  }
  image->Lock();
  const bool editable = ArePixelsEditable(*image);
  std::shared_ptr<ISurface> target = editable ? OwnImage(engine, *node, image) : nullptr;
  image->Unlock();
  if (!target) {
    engine.Log(2, kLayerPixelsLocked, engine.CurrentFile().c_str(), block.line, block.name.c_str(), id.c_str());
    return;
  }
  if (block.Get("mode") == "negative") {
    target->Lock();
    InvertColours(*target);
    target->Unlock();
    // Renderers keep prepared copies of images; setting it again renews them.
    node->SetSurface(target);
  }
  if (!internal) RecordLayerAppended(engine.LayerTags(), id, block);
}

}  // namespace

void RegisterLayerTags(CTagTable& table) {
  table.Register("lyc", LayerCreate);
  table.DeclareLookAhead("lyc", {{"file", "mask"}, ETagFlow::kNext});
  table.Register("lydel", LayerDelete);
  table.Register("animedel", LayerDelete);
  table.Register("lyprop", LayerProperties);
  table.Register("lyevent", LayerEventTag);
  table.Register("lydrag", LayerDrag);
  table.Register("lyedit", LayerEdit);
}

}  // namespace corvane

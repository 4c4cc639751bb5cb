/*
 * Script-side behaviour of a layer node. Draw passes advance a movie player first. Path lookups
 * and subtree listing work through FindChild and back children. Tweens are kept in a list that is
 * pruned when a tween is attached and emptied before it is cancelled or finished. The immediate
 * flag redirects property writes to the front holder.
 */
#include "display/corvane_layer.h"

#include "display/layer_properties.h"

namespace corvane {

CCorvaneLayer::~CCorvaneLayer() { CancelTweens(); }

void CCorvaneLayer::Draw(const CMatrix2D& parent, float parentAlpha) {
  // The movie advances before its layer draws, so the frame drawn is the current one.
  if (moviePlayer) moviePlayer->Update();
  CProgressiveLayerSet::Draw(parent, parentAlpha);
}

void CCorvaneLayer::DrawBack(const CMatrix2D& parent, float parentAlpha) {
  if (moviePlayer) moviePlayer->Update();
  CProgressiveLayerSet::DrawBack(parent, parentAlpha);
}

bool CCorvaneLayer::FindLayer(std::string_view path, CCorvaneLayerPtr& out) const {
  CDisplayNodePtr node;
  if (FindChild(path, node)) return true;
  auto layer = std::dynamic_pointer_cast<CCorvaneLayer>(node);
  // A node that exists but is not a CCorvaneLayer also fails, and out is left untouched.
  if (!layer) return true;
  out = std::move(layer);
  return false;
}

void CCorvaneLayer::CollectChildren(const CProgressiveDisplayObjectSet& node, CDisplayNodeMap& out,
                                    const std::string& prefix) const {
  // Keys are joined with ".": a child "b" of group "a", listed with prefix "", is entered as
  // "a.b".
  for (const auto& [name, child] : node.GetBackChildren()) {
    std::string key = prefix + name;
    out[key] = child;
    if (child->GetKind() == kNodeGroup) CollectChildren(*child, out, key + ".");
  }
}

void CCorvaneLayer::Collect(std::string_view path, CDisplayNodeMap& out, const std::string& prefix) const {
  if (path.empty()) {
    CollectChildren(*this, out, prefix);
    return;
  }
  CDisplayNodePtr node;
  // A path that does not resolve adds nothing to out.
  if (FindChild(path, node)) return;
  std::string key = prefix + std::string(path);
  out[key] = node;
  if (node->GetKind() == kNodeGroup) CollectChildren(*node, out, key + ".");
}

void CCorvaneLayer::ApplyProperties(const std::map<std::string, std::string>& params) {
  std::shared_ptr<IDisplayObject> holder = GetWritableHolder();
  ApplyLayerProperties(*holder, params);
}

void CCorvaneLayer::AttachTween(std::shared_ptr<ILayerTween> tween) {
  if (!tween) return;
  // Finished tweens are dropped on each attach, so the list does not grow with tweens that have
  // already ended.
  std::erase_if(tweens, [](const std::shared_ptr<ILayerTween>& t) { return !t->IsRunning(); });
  tweens.push_back(std::move(tween));
}

void CCorvaneLayer::CancelTweens() {
  // Taken out first: a tween's completion may attach new tweens here.
  std::vector<std::shared_ptr<ILayerTween>> running;
  running.swap(tweens);
  for (auto& tween : running) tween->Cancel();
}

void CCorvaneLayer::FinishTweens() {
  // Tweens attached while Finish runs go into the now-empty member list and stay attached.
  std::vector<std::shared_ptr<ILayerTween>> running;
  running.swap(tweens);
  for (auto& tween : running) tween->Finish();
}

bool CCorvaneLayer::IsBusy() const {
  // A hidden back generation counts as idle even while its tweens still run.
  if (!GetBackHolder()->GetVisible()) return false;
  for (const auto& tween : tweens)
    if (tween->IsRunning()) return true;
  // Only a group has children to search, and only its back children are checked.
  if (GetKind() != kNodeGroup) return false;
  for (const auto& [name, child] : GetBackChildren()) {
    auto* layer = dynamic_cast<const CCorvaneLayer*>(child.get());
    if (layer && layer->IsBusy()) return true;
  }
  return false;
}

std::shared_ptr<IDisplayObject> CCorvaneLayer::GetWritableHolder() {
  // Immediate layers write to the front holder, so a change shows without waiting for the back
  // generation.
  if (immediate) return GetFrontHolder();
  return CProgressiveLayerSet::GetWritableHolder();
}

}  // namespace corvane

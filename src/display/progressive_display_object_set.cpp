/*
 * Keeps a tree of display nodes in two generations. Update and Draw run the front generation,
 * while lookups and SetChild edits work on the back generation. Each node holds a holder object
 * with its own properties; a group's holder is a CPropertyHolder that calls back into the node to
 * walk its children. Writes copy the shared holder or child map on first change, and Commit
 * recursively makes the back generation the front. Paths are dot-separated child names.
 */
#include "display/progressive_display_object_set.h"

namespace corvane {
namespace {

// Splits at the first '.': name before it, rest after it (hasRest tells a
// trailing "" apart from no remainder).
void SplitFirst(std::string_view path, std::string_view& first, std::string_view& rest, bool& hasRest) {
  size_t dot = path.find('.');
  hasRest = dot != std::string_view::npos;
  first = path.substr(0, dot);
  rest = hasRest ? path.substr(dot + 1) : std::string_view();
}

}  // namespace

// A path is one or more non-empty names joined by dots: "a.b" passes, while "", ".a", "a." and
// "a..b" fail.
bool IsValidLayerPath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    size_t end = dot == std::string_view::npos ? path.size() : dot;
    if (end == start) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// Without state, the copy keeps only the node pointer. With state, the copy is marked so its
// matrix and geometry are recomputed.
std::shared_ptr<IDisplayObject> CPropertyHolder::Clone(bool withState) const {
  if (!withState) return std::make_shared<CPropertyHolder>(node);
  auto copy = std::make_shared<CPropertyHolder>(*this);
  copy->MarkDirty(kDirtyMatrix | kDirtyGeometry);
  return copy;
}

void CPropertyHolder::OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t) {
  if (node) node->UpdateChildren(local, effectiveAlpha);
}

void CPropertyHolder::OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t) {
  if (node) node->DrawChildren(local, effectiveAlpha);
}

CProgressiveDisplayObjectSet::CProgressiveDisplayObjectSet() : CProgressiveDisplayObjectSet(nullptr) {}

CProgressiveDisplayObjectSet::CProgressiveDisplayObjectSet(std::shared_ptr<IDisplayObject> object)
    : CProgressiveDisplayObjectSet(object ? kNodeWrapped : kNodeGroup, std::move(object)) {}

// A null holder always produces a group with its own CPropertyHolder pointing back at this node,
// whatever kind is passed. Front and back start out sharing the same holder and child map.
CProgressiveDisplayObjectSet::CProgressiveDisplayObjectSet(EDisplayNodeKind kind, std::shared_ptr<IDisplayObject> holder)
    : kind(holder ? kind : kNodeGroup),
      frontHolder(holder ? std::move(holder) : std::make_shared<CPropertyHolder>(this)),
      backHolder(frontHolder),
      frontChildren(std::make_shared<CChildMap>()),
      backChildren(frontChildren) {}

// Without state the clone is an empty group. With state it takes the kind, holder and children of
// the front generation only, so uncommitted back edits are not copied.
std::shared_ptr<IDisplayObject> CProgressiveDisplayObjectSet::Clone(bool withState) const {
  CDisplayNodePtr copy = NewGroup();
  if (withState) copy->CopyFrontFrom(*this);
  return copy;
}

CDisplayNodePtr CProgressiveDisplayObjectSet::NewGroup() const { return std::make_shared<CProgressiveDisplayObjectSet>(); }

void CProgressiveDisplayObjectSet::CopyFrontFrom(const CProgressiveDisplayObjectSet& other) {
  kind = other.kind;
  frontHolder = other.frontHolder->Clone(true);
  // The cloned property holder still points at the source node; it is redirected here so traversal
  // walks this node's children.
  if (auto* group = dynamic_cast<CPropertyHolder*>(frontHolder.get())) group->SetNode(this);
  backHolder = frontHolder;
  auto children = std::make_shared<CChildMap>();
  for (const auto& [name, child] : *other.frontChildren)
    (*children)[name] = std::dynamic_pointer_cast<CProgressiveDisplayObjectSet>(child->Clone(true));
  frontChildren = children;
  backChildren = children;
  OnHoldersChanged();
}

void CProgressiveDisplayObjectSet::RunHolder(const std::shared_ptr<IDisplayObject>& holder, const CMatrix2D& parent,
                                             float alpha, bool drawing, bool back) {
  // Own the holder for the call: an event handler may Commit this node and
  // drop the generation that is running.
  std::shared_ptr<IDisplayObject> running = holder;
  // UpdateChildren and DrawChildren, reached through the holder, read this flag to choose which
  // map to walk. It is restored afterwards so an outer traversal of this node keeps its own
  // choice.
  bool wasBack = traversingBack;
  traversingBack = back;
  if (drawing)
    running->Draw(parent, alpha);
  else
    running->Update(parent, alpha);
  traversingBack = wasBack;
}

void CProgressiveDisplayObjectSet::Update(const CMatrix2D& parent, float parentAlpha) {
  RunHolder(frontHolder, parent, parentAlpha, false, false);
}

void CProgressiveDisplayObjectSet::Draw(const CMatrix2D& parent, float parentAlpha) {
  RunHolder(frontHolder, parent, parentAlpha, true, false);
}

void CProgressiveDisplayObjectSet::UpdateBack(const CMatrix2D& parent, float parentAlpha) {
  RunHolder(backHolder, parent, parentAlpha, false, true);
}

void CProgressiveDisplayObjectSet::DrawBack(const CMatrix2D& parent, float parentAlpha) {
  RunHolder(backHolder, parent, parentAlpha, true, true);
}

void CProgressiveDisplayObjectSet::UpdateChildren(const CMatrix2D& local, float alpha) {
  // A snapshot reference: handlers may change or commit the maps meanwhile.
  bool back = traversingBack;
  std::shared_ptr<CChildMap> children = back ? backChildren : frontChildren;
  // Children are updated in the reverse of drawing order, so the child drawn last, on top, is
  // updated first.
  for (auto it = children->rbegin(); it != children->rend(); ++it) {
    if (back)
      it->second->UpdateBack(local, alpha);
    else
      it->second->Update(local, alpha);
  }
}

void CProgressiveDisplayObjectSet::DrawChildren(const CMatrix2D& local, float alpha) {
  bool back = traversingBack;
  std::shared_ptr<CChildMap> children = back ? backChildren : frontChildren;
  for (const auto& [name, child] : *children) {
    if (back)
      child->DrawBack(local, alpha);
    else
      child->Draw(local, alpha);
  }
}

// Returns false on success, with the node in out. Returns true when the path is invalid, a name is
// missing, or a name before the last is not a group. Lookups use the back maps, so they see edits
// not yet committed.
bool CProgressiveDisplayObjectSet::FindChild(std::string_view path, CDisplayNodePtr& out) const {
  if (!IsValidLayerPath(path)) return true;
  const CProgressiveDisplayObjectSet* node = this;
  for (;;) {
    std::string_view first, rest;
    bool hasRest = false;
    SplitFirst(path, first, rest, hasRest);
    auto found = node->backChildren->find(std::string(first));
    if (found == node->backChildren->end()) return true;
    if (!hasRest) {
      out = found->second;
      return false;
    }
    if (found->second->kind != kNodeGroup) return true;
    node = found->second.get();
    path = rest;
  }
}

CProgressiveDisplayObjectSet* CProgressiveDisplayObjectSet::FindChildRaw(std::string_view path) const {
  CDisplayNodePtr found;
  if (FindChild(path, found)) return nullptr;
  return found.get();
}

// The first edit after a commit clones the shared holder into the back generation; later edits
// reuse that copy until the next Commit.
std::shared_ptr<IDisplayObject> CProgressiveDisplayObjectSet::GetWritableHolder() {
  if (frontHolder == backHolder) {
    backHolder = frontHolder->Clone(true);
    OnHoldersChanged();
  }
  return backHolder;
}

CProgressiveDisplayObjectSet::CChildMap& CProgressiveDisplayObjectSet::WritableChildren() {
  // A map also held by the front generation or by a traversal's snapshot is copied before the back
  // generation changes it.
  if (backChildren.use_count() > 1) backChildren = std::make_shared<CChildMap>(*backChildren);
  return *backChildren;
}

void CProgressiveDisplayObjectSet::SetChild(std::string_view path, CDisplayNodePtr node) {
  // Only groups take children, and a node is never set as its own direct child. An empty node
  // removes the name.
  if (kind != kNodeGroup || !IsValidLayerPath(path) || node.get() == this) return;
  std::string_view first, rest;
  bool hasRest = false;
  SplitFirst(path, first, rest, hasRest);
  std::string name(first);
  // For a dotted path, an existing name that is not a group stops the call. A missing name gets a
  // new group, except when removing, and the rest of the path is set inside that group.
  if (hasRest) {
    auto found = backChildren->find(name);
    if (found != backChildren->end()) {
      if (found->second->kind == kNodeGroup) found->second->SetChild(rest, std::move(node));
      return;
    }
    if (!node) return;
    CDisplayNodePtr group = NewGroup();
    WritableChildren()[name] = group;
    group->SetChild(rest, std::move(node));
    return;
  }
  CChildMap& children = WritableChildren();
  if (node)
    children[name] = std::move(node);
  else
    children.erase(name);
}

// Changes the front generation directly, so the change shows without a commit. For a dotted path
// only existing groups are followed; nothing is created.
void CProgressiveDisplayObjectSet::SetFrontChild(std::string_view path, CDisplayNodePtr node) {
  if (kind != kNodeGroup || !IsValidLayerPath(path) || node.get() == this) return;
  std::string_view first, rest;
  bool hasRest = false;
  SplitFirst(path, first, rest, hasRest);
  std::string name(first);
  if (hasRest) {
    auto found = frontChildren->find(name);
    if (found != frontChildren->end() && found->second->kind == kNodeGroup)
      found->second->SetFrontChild(rest, std::move(node));
    return;
  }
  // The front map may be shared with the back generation or held by a
  // traversal in progress: change a copy.
  auto children = std::make_shared<CChildMap>(*frontChildren);
  if (node)
    (*children)[name] = std::move(node);
  else
    children->erase(name);
  frontChildren = std::move(children);
}

// Children are committed first, from a held snapshot of the back map, and then this node's back
// holder and map become the front. Front and back then share both, so the next write copies again.
// OnHoldersChanged runs only when the holder really changed.
void CProgressiveDisplayObjectSet::Commit() {
  std::shared_ptr<CChildMap> children = backChildren;
  for (const auto& [name, child] : *children) child->Commit();
  bool holderChanged = frontHolder != backHolder;
  frontHolder = backHolder;
  frontChildren = backChildren;
  if (holderChanged) OnHoldersChanged();
}

}  // namespace corvane

#pragma once
// A node of the display tree with two generations: the front one is on
// screen, the back one is what script tags edit. Structure changes and
// property changes through the writable holder go to the back generation and
// show after Commit; plain setters reach both generations at once. The back
// generation is copied lazily, on the first change after a Commit, and the
// copy shares unchanged children.
//
// Kinds: a group has a property holder and children; a wrapped node shows any
// display object; an image-layer node (CProgressiveLayerSet) shows an ILayer.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "display/child_name_less.h"
#include "display/display_object_base.h"

namespace corvane {

class CProgressiveDisplayObjectSet;
using CDisplayNodePtr = std::shared_ptr<CProgressiveDisplayObjectSet>;

enum EDisplayNodeKind : int {
  kNodeGroup = 0,
  kNodeWrapped = 1,
  kNodeImageLayer = 2,
};

// A path is names joined by '.'; no name may be empty.
bool IsValidLayerPath(std::string_view path);

// The properties of a group node; its passes go on to the node's children
// with the group's local matrix and alpha.
class CPropertyHolder : public CDisplayObject {
 public:
  explicit CPropertyHolder(CProgressiveDisplayObjectSet* node) : node(node) {}
  std::shared_ptr<IDisplayObject> Clone(bool withState) const override;
  void OnUpdate(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void OnDraw(const CMatrix2D& local, float effectiveAlpha, int32_t dirty) override;
  void SetNode(CProgressiveDisplayObjectSet* owner) { node = owner; }

 private:
  CProgressiveDisplayObjectSet* node;
};

class CProgressiveDisplayObjectSet : public virtual IDisplayObject {
 public:
  using CChildMap = std::map<std::string, CDisplayNodePtr, CChildNameLess>;

  // An empty group.
  CProgressiveDisplayObjectSet();
  // A node showing object (kNodeWrapped), or a group when object is null.
  explicit CProgressiveDisplayObjectSet(std::shared_ptr<IDisplayObject> object);
  CProgressiveDisplayObjectSet(const CProgressiveDisplayObjectSet&) = delete;
  CProgressiveDisplayObjectSet& operator=(const CProgressiveDisplayObjectSet&) = delete;
  ~CProgressiveDisplayObjectSet() override = default;

  // IDisplayObject: getters read the front holder, setters write both.
  int32_t GetX() const override { return frontHolder->GetX(); }
  int32_t GetY() const override { return frontHolder->GetY(); }
  int32_t GetWidth() const override { return frontHolder->GetWidth(); }
  int32_t GetHeight() const override { return frontHolder->GetHeight(); }
  int32_t GetRight() const override { return frontHolder->GetRight(); }
  int32_t GetBottom() const override { return frontHolder->GetBottom(); }
  // Without state: a fresh empty group of the same class. With state: a
  // one-generation copy of the front generation, children copied deeply.
  std::shared_ptr<IDisplayObject> Clone(bool withState) const override;
  void Update(const CMatrix2D& parent, float parentAlpha) override;
  void Draw(const CMatrix2D& parent, float parentAlpha) override;
  int32_t GetAlpha() const override { return frontHolder->GetAlpha(); }
  int32_t GetAnchorX() const override { return frontHolder->GetAnchorX(); }
  int32_t GetAnchorY() const override { return frontHolder->GetAnchorY(); }
  int32_t GetXScale() const override { return frontHolder->GetXScale(); }
  int32_t GetYScale() const override { return frontHolder->GetYScale(); }
  int32_t GetRotate() const override { return frontHolder->GetRotate(); }
  bool GetReverseX() const override { return frontHolder->GetReverseX(); }
  bool GetReverseY() const override { return frontHolder->GetReverseY(); }
  CRect GetClip() const override { return frontHolder->GetClip(); }
  int32_t GetLayerMode() const override { return frontHolder->GetLayerMode(); }
  bool GetVisible() const override { return frontHolder->GetVisible(); }
  int32_t GetDirtyFlags() const override { return frontHolder->GetDirtyFlags(); }
  void SetLeft(int32_t v) override { WriteBoth(DisplayPropertyNamed("left"), v); }
  void SetTop(int32_t v) override { WriteBoth(DisplayPropertyNamed("top"), v); }
  void SetAlpha(int32_t v) override { WriteBoth(DisplayPropertyNamed("alpha"), v); }
  void SetAnchorX(int32_t v) override { WriteBoth(DisplayPropertyNamed("anchorx"), v); }
  void SetAnchorY(int32_t v) override { WriteBoth(DisplayPropertyNamed("anchory"), v); }
  void SetXScale(int32_t v) override { WriteBoth(DisplayPropertyNamed("xscale"), v); }
  void SetYScale(int32_t v) override { WriteBoth(DisplayPropertyNamed("yscale"), v); }
  void SetRotate(int32_t v) override { WriteBoth(DisplayPropertyNamed("rotate"), v); }
  void SetReverseX(bool v) override { WriteBoth(DisplayPropertyNamed("reversex"), v); }
  void SetReverseY(bool v) override { WriteBoth(DisplayPropertyNamed("reversey"), v); }
  void SetClip(const CRect& v) override { WriteBoth(DisplayPropertyNamed("clip"), v); }
  void SetLayerMode(int32_t v) override { WriteBoth(DisplayPropertyNamed("layermode"), v); }
  void SetVisible(bool v) override { WriteBoth(DisplayPropertyNamed("visible"), v); }

  // The passes over the back generation (transitions show it before Commit).
  virtual void UpdateBack(const CMatrix2D& parent, float parentAlpha);
  virtual void DrawBack(const CMatrix2D& parent, float parentAlpha);
  int GetKind() const { return kind; }
  // Looks path up in the back children. Returns true on failure.
  bool FindChild(std::string_view path, CDisplayNodePtr& out) const;
  CProgressiveDisplayObjectSet* FindChildRaw(std::string_view path) const;
  const CChildMap& GetFrontChildren() const { return *frontChildren; }
  const CChildMap& GetBackChildren() const { return *backChildren; }
  const std::shared_ptr<IDisplayObject>& GetFrontHolder() const { return frontHolder; }
  const std::shared_ptr<IDisplayObject>& GetBackHolder() const { return backHolder; }
  // The back holder, split from the front one by a copy on first use after
  // a Commit. Changes made through it show after the next Commit.
  virtual std::shared_ptr<IDisplayObject> GetWritableHolder();
  // Inserts, replaces or (node null) removes the node at path in the back
  // generation. Missing groups on the way are created; a path through a
  // node that is not a group, an invalid path, or a node inserted into
  // itself changes nothing.
  void SetChild(std::string_view path, CDisplayNodePtr node);
  // The same in the front generation, at once: a node that must leave or
  // rejoin the picture on screen without waiting for a commit (the
  // click-wait glyph that hangs after the text). Missing groups are not
  // created here: a path whose group is gone from the screen changes nothing.
  void SetFrontChild(std::string_view path, CDisplayNodePtr node);
  // Makes the back generation the front one, in the whole subtree.
  virtual void Commit();
  // The children passes (called by the group holder). Updates run from the
  // last name to the first, so the topmost layer sees the pointer first;
  // draws run from the first name, so later names are drawn on top.
  virtual void UpdateChildren(const CMatrix2D& local, float alpha);
  virtual void DrawChildren(const CMatrix2D& local, float alpha);

 protected:
  CProgressiveDisplayObjectSet(EDisplayNodeKind kind, std::shared_ptr<IDisplayObject> holder);
  // A fresh empty group of the most derived class (missing path parts).
  virtual CDisplayNodePtr NewGroup() const;
  // Called whenever a generation's holder changes.
  virtual void OnHoldersChanged() {}
  // Calls f on the front holder and, when it is another object, the back one.
  template <typename F>
  void ForBothHolders(F f) {
    f(*frontHolder);
    if (backHolder != frontHolder) f(*backHolder);
  }
  // Sets the property on the front holder and, when it is another object,
  // the back one.
  void WriteBoth(const CDisplayProperty& property, const CDisplayPropertyValue& value) {
    ForBothHolders([&](IDisplayObject& h) { property.access.write(h, value); });
  }
  // Makes this a one-generation copy of other's front generation.
  void CopyFrontFrom(const CProgressiveDisplayObjectSet& other);

 private:
  // The back child map, copied first when someone else shares it (the front
  // generation, or a traversal in progress).
  CChildMap& WritableChildren();
  void RunHolder(const std::shared_ptr<IDisplayObject>& holder, const CMatrix2D& parent, float alpha, bool drawing,
                 bool back);

  EDisplayNodeKind kind;
  std::shared_ptr<IDisplayObject> frontHolder;
  std::shared_ptr<IDisplayObject> backHolder;
  std::shared_ptr<CChildMap> frontChildren;
  std::shared_ptr<CChildMap> backChildren;
  bool traversingBack = false;
};

}  // namespace corvane

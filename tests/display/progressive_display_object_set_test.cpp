/*
 * Checks the two-generation layer tree. Edits made through SetChild and the writable holder build
 * a back generation while frames keep drawing and hit-testing the front one. Commit then swaps the
 * back generation in and releases whatever only the old front held. Build gives each test a
 * committed tree of image nodes. DrawnNames maps the rig's draw calls back to those names, so
 * tests can compare draw order.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display_test_support.h"

namespace corvane {
namespace {

using testing::CDisplayRig;
using testing::CFakeTween;
using testing::FrontLayerOf;

class ProgressiveNodeTest : public ::testing::Test {
 protected:
  // Adds image nodes by name under the root and commits.
  std::map<std::string, CCorvaneLayerPtr> Build(std::initializer_list<const char*> names) {
    std::map<std::string, CCorvaneLayerPtr> nodes;
    for (const char* name : names) {
      nodes[name] = rig.NewNode();
      rig.root->SetChild(name, nodes[name]);
    }
    // Commits so the new children are in the front generation that Frame draws.
    rig.root->Commit();
    return nodes;
  }
  // Matches each drawn layer against each node's front layer, keeping draw order. Layers drawn by
  // nodes not in the map are left out.
  std::vector<std::string> DrawnNames(const std::map<std::string, CCorvaneLayerPtr>& nodes) {
    std::vector<std::string> out;
    for (const CLayer* layer : rig.Drawn())
      for (const auto& [name, node] : nodes)
        if (FrontLayerOf(node) == layer) out.push_back(name);
    return out;
  }

  CDisplayRig rig;
};

TEST_F(ProgressiveNodeTest, DrawsAscendingAndUpdatesDescending) {
  // All four nodes sit at (0, 0) and overlap, so one press at (5, 5) reaches every one of them.
  auto nodes = Build({"b", "10", "a", "2"});
  std::vector<std::string> clicked;
  for (auto& [name, node] : nodes) node->SetHandler(kEventClick, [&clicked, n = name] { clicked.push_back(n); });
  rig.pointer->MoveTo(5, 5);
  rig.pointer->Press();
  rig.Frame();
  // "2" is drawn before "10", so numeric names are ordered by value, and both come before the
  // letter names.
  EXPECT_EQ(DrawnNames(nodes), (std::vector<std::string>{"2", "10", "a", "b"}));
  // Input is handled in the reverse of draw order, topmost first, and the click does not stop at
  // the first layer it reaches.
  EXPECT_EQ(clicked, (std::vector<std::string>{"b", "a", "10", "2"}));
}

TEST_F(ProgressiveNodeTest, StructureChangesShowAfterCommit) {
  auto nodes = Build({"x"});
  auto added = rig.NewNode();
  rig.root->SetChild("y", added);
  // Both edits change only the back map; the front still holds "x".
  rig.root->SetChild("x", nullptr);
  nodes["y"] = added;
  rig.Frame();
  EXPECT_EQ(DrawnNames(nodes), (std::vector<std::string>{"x"})) << "front keeps the old picture";
  EXPECT_EQ(rig.root->GetBackChildren().count("y"), 1u);
  EXPECT_EQ(rig.root->GetBackChildren().count("x"), 0u);

  rig.renderer->calls.clear();
  // Draws the back generation directly. Clearing the calls first keeps the earlier frame's draws
  // out of the result.
  rig.root->DrawBack(CMatrix2D(), 255);
  EXPECT_EQ(DrawnNames(nodes), (std::vector<std::string>{"y"})) << "the back pass shows the next picture";

  rig.root->Commit();
  rig.Frame();
  EXPECT_EQ(DrawnNames(nodes), (std::vector<std::string>{"y"}));
  // After the commit, the test's own map holds the only remaining reference to the removed node.
  EXPECT_EQ(nodes["x"].use_count(), 1) << "the removed node is released by the commit";
}

TEST_F(ProgressiveNodeTest, BackMapCopySharesUnchangedChildren) {
  Build({"a", "b"});
  const auto* frontBefore = &rig.root->GetFrontChildren();
  // The first structural change copies the child map into a separate back map, and the front map
  // stays at its old address.
  rig.root->SetChild("c", rig.NewNode());
  EXPECT_NE(&rig.root->GetFrontChildren(), &rig.root->GetBackChildren());
  EXPECT_EQ(&rig.root->GetFrontChildren(), frontBefore);
  // The copy is shallow: an unchanged child is the same node in both maps.
  EXPECT_EQ(rig.root->GetFrontChildren().at("a"), rig.root->GetBackChildren().at("a"));
  EXPECT_EQ(rig.root->GetFrontChildren().size(), 2u);
  rig.root->Commit();
  // After a commit, front and back are one map again until the next change copies it.
  EXPECT_EQ(&rig.root->GetFrontChildren(), &rig.root->GetBackChildren());
}

TEST_F(ProgressiveNodeTest, WritableHolderWaitsButSettersReachBothGenerations) {
  auto node = Build({"n"})["n"];
  auto front = node->GetFrontHolder();
  // Asking for a writable holder clones the front object once. Later calls before the commit
  // return that same clone.
  auto back = node->GetWritableHolder();
  ASSERT_NE(front, back);
  EXPECT_EQ(node->GetWritableHolder(), back) << "split only once per commit";
  // A write to the back holder alone is not seen by the front, so GetX below still reads 0.
  back->SetLeft(50);
  // Setters called on the node write both generations, as GetY and back->GetY show. The threshold
  // and handler also reach the back layer and so survive the commit.
  node->SetTop(7);
  int clicks = 0;
  node->SetHandler(kEventClick, [&clicks] { ++clicks; });
  node->SetClickableThreshold(1);
  EXPECT_EQ(node->GetX(), 0);
  EXPECT_EQ(node->GetY(), 7);
  EXPECT_EQ(back->GetY(), 7);
  EXPECT_EQ(node->GetBackLayer()->GetClickableThreshold(), 1);
  EXPECT_EQ(node->GetBackLayer()->GetSurface(), node->GetFrontLayer()->GetSurface()) << "clones share the image";

  rig.root->Commit();
  EXPECT_EQ(node->GetFrontHolder(), back);
  // Once the commit swaps the back in, the test's own copy is the last reference to the old front.
  EXPECT_EQ(front.use_count(), 1) << "the old front generation is released";
  EXPECT_EQ(node->GetX(), 50);
  EXPECT_EQ(node->GetY(), 7);
  // The layer now starts at (50, 7), so (55, 10) lies inside it.
  rig.pointer->MoveTo(55, 10);
  rig.pointer->Press();
  rig.Frame();
  EXPECT_EQ(clicks, 1) << "the handler set before the commit reached the new front layer";
}

TEST_F(ProgressiveNodeTest, ImmediateNodesWriteTheFront) {
  auto node = Build({"m"})["m"];
  node->SetImmediate(true);
  EXPECT_EQ(node->GetWritableHolder(), node->GetFrontHolder());
  // An immediate node has no separate back generation: ApplyProperties writes the front, so the
  // change shows without a commit.
  node->ApplyProperties({{"left", "9"}});
  EXPECT_EQ(node->GetX(), 9);
}

TEST_F(ProgressiveNodeTest, PathsCreateGroupsAndRespectNodeKinds) {
  auto leaf = rig.NewNode();
  // The dotted path creates the missing group "a" and adds the leaf under it.
  rig.root->SetChild("a.b", leaf);
  CCorvaneLayerPtr group;
  // FindLayer and FindChild return false when they succeed, and fill in their out argument.
  ASSERT_FALSE(rig.root->FindLayer("a", group));
  EXPECT_EQ(group->GetKind(), kNodeGroup);
  CDisplayNodePtr found;
  ASSERT_FALSE(rig.root->FindChild("a.b", found));
  EXPECT_EQ(found, leaf);
  EXPECT_EQ(rig.root->FindChildRaw("a.b"), leaf.get());

  // Nothing goes below an image layer, and searches do not pass through it.
  rig.root->SetChild("a.b.c", rig.NewNode());
  // An image node keeps no children, and a path that continues past it is not found.
  EXPECT_TRUE(leaf->GetBackChildren().empty());
  EXPECT_TRUE(rig.root->FindChild("a.b.c", found));

  // Removing a missing path creates nothing.
  rig.root->SetChild("p.q", nullptr);
  EXPECT_EQ(rig.root->FindChildRaw("p"), nullptr);

  // An empty name, or any path with an empty segment, is rejected: the map size stays the same and
  // nothing can be found under it.
  for (const char* bad : {"", ".", "a.", ".a", "a..b"}) {
    SCOPED_TRACE(bad);
    size_t before = rig.root->GetBackChildren().size();
    rig.root->SetChild(bad, rig.NewNode());
    EXPECT_EQ(rig.root->GetBackChildren().size(), before);
    EXPECT_TRUE(rig.root->FindChild(bad, found));
    EXPECT_TRUE(group->GetBackChildren().count("") == 0);
  }

  // Putting the root into its own tree is ignored, so "a" is still the group.
  rig.root->SetChild("a", rig.root);
  EXPECT_EQ(rig.root->FindChildRaw("a"), group.get()) << "a node is never its own child";
}

TEST_F(ProgressiveNodeTest, CollectListsSubtreesByFullPath) {
  rig.root->SetChild("a.b", rig.NewNode());
  rig.root->SetChild("a.c.d", rig.NewNode());
  rig.root->SetChild("e", rig.NewNode());
  auto keys = [](const CDisplayNodeMap& map) {
    std::vector<std::string> out;
    for (const auto& [key, node] : map) out.push_back(key);
    return out;
  };
  CDisplayNodeMap all;
  // An empty path starts at the root. Keys are full dotted paths, and each group comes before its
  // children.
  rig.root->CollectAll("", all);
  EXPECT_EQ(keys(all), (std::vector<std::string>{"a", "a.b", "a.c", "a.c.d", "e"}));
  CDisplayNodeMap below;
  // Collect takes the node at the path as well as everything below it, and puts the prefix in
  // front of each key.
  rig.root->Collect("a.c", below, "x.");
  EXPECT_EQ(keys(below), (std::vector<std::string>{"x.a.c", "x.a.c.d"}));
  CDisplayNodeMap none;
  rig.root->CollectAll("zz", none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ProgressiveNodeTest, CommitReachesNestedGroups) {
  rig.root->SetChild("g.x", rig.NewNode());
  rig.root->Commit();
  CCorvaneLayerPtr g;
  ASSERT_FALSE(rig.root->FindLayer("g", g));
  // Only g's child map changes. The root's map refers to the same g node in both generations.
  rig.root->SetChild("g.y", rig.NewNode());
  EXPECT_EQ(&rig.root->GetFrontChildren(), &rig.root->GetBackChildren()) << "the root's own map is unchanged";
  EXPECT_EQ(g->GetFrontChildren().size(), 1u);
  // The root's commit walks down into g, so g's front now sees both children.
  rig.root->Commit();
  EXPECT_EQ(g->GetFrontChildren().size(), 2u);
}

TEST_F(ProgressiveNodeTest, GroupsPassMatrixAndAlphaToChildren) {
  auto leaf = rig.NewNode();
  rig.root->SetChild("g.leaf", leaf);
  rig.root->Commit();
  CCorvaneLayerPtr g;
  ASSERT_FALSE(rig.root->FindLayer("g", g));
  // These are set after the commit. Setters on a node reach its front, so the frame shows them
  // without another commit.
  g->SetLeft(100);
  g->SetAlpha(128);
  leaf->SetLeft(5);
  leaf->SetAlpha(102);
  rig.Frame();
  // The group draws nothing itself; only the leaf makes a render call.
  ASSERT_EQ(rig.renderer->calls.size(), 1u);
  // The group's offset of 100 plus the leaf's 5 gives 105.
  EXPECT_FLOAT_EQ(rig.renderer->calls[0].local.m02, 105);
  // Alpha multiplies down the tree: 128 * 102 / 255 is about 51.2.
  EXPECT_NEAR(rig.renderer->calls[0].alpha, 128.0 * 102 / 255, 1e-4);
}

TEST_F(ProgressiveNodeTest, WrappedObjectsAreClonedForTheBackGeneration) {
  auto object = std::make_shared<CDisplayObject>();
  auto node = CCorvaneLayer::MakeWrapped(object);
  EXPECT_EQ(node->GetKind(), kNodeWrapped);
  EXPECT_EQ(node->GetSurface(), nullptr) << "layer getters are empty on other kinds";
  // ApplyProperties writes the back clone, not the wrapped object, so the object keeps its alpha
  // of 255.
  node->ApplyProperties({{"alpha", "10"}});
  EXPECT_EQ(object->GetAlpha(), 255);
  EXPECT_EQ(node->GetBackHolder()->GetAlpha(), 10);
  // The commit makes the clone the front, so the node now reads 10.
  node->Commit();
  EXPECT_EQ(node->GetAlpha(), 10);
}

TEST_F(ProgressiveNodeTest, HandlersMayRemoveAndCommitTheirOwnLayerMidPass) {
  auto nodes = Build({"1", "2", "3"});
  int fired = 0;
  // Empties the tree and commits from inside a click handler, in the middle of the input pass.
  auto removeAll = [this, &fired] {
    ++fired;
    rig.root->SetChild("1", nullptr);
    rig.root->SetChild("2", nullptr);
    rig.root->SetChild("3", nullptr);
    rig.root->Commit();
  };
  nodes["2"]->SetHandler(kEventClick, removeAll);
  nodes["1"]->SetHandler(kEventClick, [&fired] { ++fired; });
  // From here on, the commit inside the handler drops the last references to the nodes.
  nodes.clear();  // the tree holds the only references now
  rig.pointer->MoveTo(1, 1);
  rig.pointer->Press();
  rig.Frame();
  // Nodes are visited from "3" down: "3" has no handler, "2" empties the tree, and "1" still gets
  // its click.
  EXPECT_EQ(fired, 2) << "the pass finishes over the generation it started with";
  EXPECT_TRUE(rig.root->GetFrontChildren().empty());
  EXPECT_TRUE(rig.Drawn().empty());
}

TEST_F(ProgressiveNodeTest, BusyWhileAttachedTweensRunAndCancelledOnDestruction) {
  auto node = Build({"t"})["t"];
  auto tween = std::make_shared<CFakeTween>();
  node->AttachTween(tween);
  EXPECT_TRUE(node->IsBusy());
  EXPECT_TRUE(rig.root->IsBusy()) << "a group is busy while a child is";
  // IsBusy follows the back generation, so hiding only the back clone is enough to end it.
  node->GetWritableHolder()->SetVisible(false);
  EXPECT_FALSE(node->IsBusy()) << "hidden in the back generation";
  // Makes the node visible again, so only the tween decides whether it is busy.
  node->SetVisible(true);
  // Finishing calls the tween's finish once and drops the tween from the node.
  node->FinishTweens();
  EXPECT_EQ(tween->finishes, 1);
  EXPECT_FALSE(rig.root->IsBusy());

  auto second = std::make_shared<CFakeTween>();
  node->AttachTween(second);
  rig.root->SetChild("t", nullptr);
  rig.root->Commit();
  // The node was removed and committed, so the test holds the last reference and resetting it
  // destroys the node.
  node.reset();
  EXPECT_EQ(second->cancels, 1) << "destroying the node cancels its tweens";
  EXPECT_EQ(tween->cancels, 0) << "finished tweens were dropped";
}

TEST_F(ProgressiveNodeTest, CloneWithStateCopiesTheSubtree) {
  rig.root->SetChild("a.b", rig.NewNode());
  rig.root->SetLeft(3);
  rig.root->Commit();
  // Clone(true) copies the properties and the whole subtree into a separate tree.
  auto copy = std::dynamic_pointer_cast<CCorvaneLayer>(rig.root->Clone(true));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetX(), 3);
  CDisplayNodePtr original, cloned;
  ASSERT_FALSE(rig.root->FindChild("a.b", original));
  ASSERT_FALSE(copy->FindChild("a.b", cloned));
  EXPECT_NE(original, cloned);
  // Adding under the copy's "a" leaves the original's "a" untouched, so groups are copied as well.
  copy->SetChild("a.z", rig.NewNode());
  EXPECT_EQ(rig.root->FindChildRaw("a.z"), nullptr);
  // Clone(false) makes a node with default properties and no children.
  auto fresh = std::dynamic_pointer_cast<CCorvaneLayer>(rig.root->Clone(false));
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->GetBackChildren().empty());
  EXPECT_EQ(fresh->GetX(), 0);
}

}  // namespace
}  // namespace corvane

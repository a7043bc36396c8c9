/*
 * Builds small selector trees in memory and checks which nodes are visible, how deep they lie and
 * which node is offered for selection next; the last test checks the fixed row ids of the
 * libraries. The root keeps a flat list of the visible nodes, and index lookups, counts and
 * maximum depth are read from the tree's state after a rebuild. Adding a child rebuilds by itself
 * unless an update is open, in which case EndUpdate does it. After changing the expanded state
 * directly, the tests call DimsChanged before they read the visible rows.
 */
#include <gtest/gtest.h>

#include "HX.LibraryConsts.h"
#include "HX.SelectorNodes.h"
#include "HX.SysUtils.h"

namespace zv {
namespace {

// The order is that of the rows on screen: a node, then its visible descendants, then its next
// sibling.
std::vector<int64_t> VisibleIds(const ThxSelectorRootNode& root) {
  std::vector<int64_t> ids;
  for (int i = 0; i < root.VisibleCount(); ++i) ids.push_back(root.GetNodeAtIndex(i)->RowID());
  return ids;
}

TEST(SelectorNodes, CollapsedParentCountsItsChildrenAndExpandingShowsThem) {
  ThxSelectorRootNode root;
  ThxSelectorNode* a = root.AddChild(1);
  for (int64_t id : {11, 12, 13}) a->AddChild(id);
  EXPECT_EQ(root.VisibleCount(), 1);
  // Count takes in the three hidden children, while VisibleCount and MaxDepth stop at the
  // collapsed parent.
  EXPECT_EQ(root.Count(), 4);
  EXPECT_EQ(root.MaxDepth(), 0);

  EXPECT_TRUE(a->ExpandCollapse(false, false));
  root.DimsChanged();
  EXPECT_EQ(root.VisibleCount(), 4);
  EXPECT_EQ(root.MaxDepth(), 1);
  EXPECT_EQ(VisibleIds(root), (std::vector<int64_t>{1, 11, 12, 13}));
  EXPECT_EQ(root.IndexOf(12), 2);
  EXPECT_EQ(root.IndexOf(99), -1);
  EXPECT_EQ(a->Children(1)->Depth(), 1);
  // Top-level nodes have depth 0, the same as the root itself, so depth does not tell the two
  // apart.
  EXPECT_EQ(a->Depth(), 0);
  EXPECT_EQ(root.Depth(), 0);
}

TEST(SelectorNodes, AnExpandedChildlessNodeStillDeepensTheTree) {
  ThxSelectorRootNode root;
  ThxSelectorNode* a = root.AddChild(1);
  a->SetExpanded(true);
  ThxSelectorNode* b = a->AddChild(2);
  b->SetExpanded(true);
  root.DimsChanged();
  // Node 2 lies at depth 1 and has no children, yet being expanded it counts one level more.
  EXPECT_EQ(root.MaxDepth(), 2);
}

TEST(SelectorNodes, AlwaysExpandedNodesAreLeftAloneByExpandCollapse) {
  ThxSelectorRootNode root;
  ThxSelectorNode* a = root.AddChild(1);
  a->SetOptions(snoAlwaysExpanded);
  ThxSelectorNode* child = a->AddChild(2);
  // The grandchild gives the child something to expand, so that its staying collapsed below shows
  // that the recursion never reached it.
  child->AddChild(3);
  EXPECT_FALSE(a->ExpandCollapse(false, true));
  EXPECT_FALSE(child->Expanded());
  // Nobody called SetExpanded on this node; the option alone makes it count as expanded.
  EXPECT_TRUE(a->Expanded());
  // Recursion skips always-expanded subtrees but toggles the rest.
  ThxSelectorNode* b = root.AddChild(4);
  ThxSelectorNode* fixed = b->AddChild(5);
  fixed->SetOptions(snoAlwaysExpanded);
  ThxSelectorNode* hidden = fixed->AddChild(6);
  hidden->AddChild(7);
  EXPECT_TRUE(b->ExpandCollapse(false, true));
  EXPECT_TRUE(b->Expanded());
  EXPECT_FALSE(hidden->Expanded());
}

TEST(SelectorNodes, AddsInsideAnUpdateRebuildOnceAtTheEnd) {
  ThxSelectorRootNode root;
  root.BeginUpdate();
  for (int64_t id = 1; id <= 10; ++id) root.AddChild(id);
  EXPECT_EQ(root.VisibleCount(), 0) << "no rebuild while locked";
  root.EndUpdate();
  EXPECT_EQ(root.VisibleCount(), 10);
  // An EndUpdate without its BeginUpdate throws instead of taking the lock count below zero.
  EXPECT_THROW(root.EndUpdate(), EInvalidOperation);
  // The failed EndUpdate left the count at zero: adds rebuild again.
  root.AddChild(11);
  EXPECT_EQ(root.VisibleCount(), 11);
}

TEST(SelectorNodes, SelectionCandidatesWalkSiblingsThenAncestors) {
  // X, A (1, 2 not selectable, 3, 4), Y
  ThxSelectorRootNode root;
  constexpr int64_t X = 100, A = 101, Y = 102;
  root.AddChild(X);
  ThxSelectorNode* a = root.AddChild(A);
  root.AddChild(Y);
  a->AddChild(1);
  a->AddChild(2)->SetOptions(snoNotSelectable);
  a->AddChild(3);
  a->AddChild(4);
  // Starting at 2, the walk takes the later siblings 3 and 4, then the earlier one, 1, then the
  // parent A, and goes on in the same way from A: Y after it, X before it. Node 2 is left out
  // because it is not selectable.
  EXPECT_EQ(root.CreateListForSelection(2), (std::vector<int64_t>{3, 4, 1, A, Y, X}));
  // A selectable start node comes first in its own list, so the result equals the one for 2.
  EXPECT_EQ(root.CreateListForSelection(3), (std::vector<int64_t>{3, 4, 1, A, Y, X}));
  EXPECT_TRUE(root.CreateListForSelection(555).empty());
}

TEST(SelectorNodes, ItemDepthFollowsButtonsAndTightness) {
  ThxSelectorRootNode root;
  root.AddChild(1)->SetOptions(snoTight);
  ThxSelectorNode* shown = root.AddChild(2);
  shown->SetOptions(snoTight | snoAlwaysShowButton);
  ThxSelectorNode* parent = root.AddChild(3);
  parent->SetOptions(snoTight);
  parent->AddChild(4)->SetOptions(snoAlwaysHideButton);
  // Node 4 must be visible to be the row at index 3 that is tested below.
  parent->SetExpanded(true);
  root.DimsChanged();
  // A tight node without a button moves one level to the left, and from depth 0 that gives -1.
  EXPECT_EQ(root.GetItemDepth(0), -1) << "tight childless top-level node";
  EXPECT_EQ(root.GetItemDepth(1), 0) << "tight but with a button";
  EXPECT_EQ(root.GetItemDepth(2), 0) << "tight with children";
  // Node 4 lies at depth 1, and its hidden button takes one level off even though it is not tight.
  EXPECT_EQ(root.GetItemDepth(3), 0) << "child without a button";
  // An index past the end gives depth 0, not an error.
  EXPECT_EQ(root.GetItemDepth(9), 0);
  EXPECT_EQ(root.GetNodeAtIndex(-1), nullptr);
}

TEST(SelectorNodes, FlagsCarryOverByRowIdToAReloadedTree) {
  ThxSelectorRootNode old;
  ThxSelectorNode* a = old.AddChild(1);
  a->AddChild(2)->AddChild(3);
  a->SetExpanded(true);
  a->Children(0)->SetFlags(0x81);

  ThxSelectorRootNode fresh;
  ThxSelectorNode* a2 = fresh.AddChild(1);
  ThxSelectorNode* b2 = a2->AddChild(2);
  b2->AddChild(3);
  ThxSelectorNode* n = fresh.AddChild(9);
  // The node is expanded beforehand to show that AssignFlags overwrites nodes whose row id the old
  // tree lacks, and does not just pass them by.
  n->SetExpanded(true);
  fresh.AssignFlags(old);
  EXPECT_TRUE(a2->Expanded());
  EXPECT_EQ(b2->Flags(), 0x81) << "other flag bits travel along";
  EXPECT_FALSE(n->Expanded()) << "a new row comes out collapsed";
  // Node 3 is visible, so the flags copied to node 2 carry its expanded state too. The visible
  // list is current without a call to DimsChanged.
  EXPECT_EQ(VisibleIds(fresh), (std::vector<int64_t>{1, 2, 3, 9}));
}

TEST(SelectorNodes, SiblingsShowNodeAndFirstSelection) {
  ThxSelectorRootNode root;
  ThxSelectorNode* a = root.AddChild(1);
  a->SetOptions(snoNotSelectable);
  ThxSelectorNode* deep = a->AddChild(2)->AddChild(3);
  root.AddChild(4);
  EXPECT_TRUE(a->IsFirstChild());
  EXPECT_FALSE(a->IsLastChild());
  EXPECT_EQ(a->NextSibling()->RowID(), 4);
  EXPECT_EQ(a->PreviousSibling(), nullptr);
  EXPECT_TRUE(deep->IsFirstChild() && deep->IsLastChild());
  EXPECT_EQ(root.GetFirstSelection(), 2) << "1-based, past the unselectable node";
  // Showing node 3 expands its ancestors 1 and 2 and brings the visible list up to date.
  root.ShowNode(deep);
  EXPECT_EQ(VisibleIds(root), (std::vector<int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(root.FindNode(3), deep);
  EXPECT_EQ(a->FindNode(1), nullptr) << "the node itself is not tested";
  auto buckets = root.CreateVisibleNodesBucketList();
  // The bucket list holds the nodes visible at this moment, four after ShowNode, and is looked up
  // by row id.
  EXPECT_EQ(buckets->Count(), 4);
  EXPECT_TRUE(buckets->Exists(3));
}

TEST(SelectorNodes, DeepTreesAreBuiltWalkedAndFreedWithoutRecursion) {
  auto root = std::make_unique<ThxSelectorRootNode>();
  // Without the lock each of the 100000 adds would rebuild a list that grows by one each time,
  // some five thousand million steps in all.
  root->BeginUpdate();
  ThxSelectorNode* node = root.get();
  for (int64_t id = 1; id <= 100000; ++id) {
    // Each node becomes the parent of the next, which makes a single chain. Code that called
    // itself once per level would need 100000 stack frames here.
    node = node->AddChild(id);
    node->SetExpanded(true);
  }
  root->EndUpdate();
  EXPECT_EQ(root->VisibleCount(), 100000);
  // The last node lies at depth 99999, and its being expanded adds the one level more.
  EXPECT_EQ(root->MaxDepth(), 100000);
  EXPECT_EQ(root->FindNode(100000), node);
  // No node has siblings, so the list is the start node and its 99999 ancestors; the root is not
  // among them.
  EXPECT_EQ(root->CreateListForSelection(100000).size(), 100000u);
  // Freeing the chain is a step of the test too: a destructor that went down child by child could
  // exhaust the stack.
  root.reset();
}

TEST(LibraryConsts, RowIdsPerResourceType) {
  const ThxLibrarySelectorRowIDConsts none = LibrarySelectorRowIDConsts(lrtNone);
  EXPECT_EQ(none.RowIDLibrary, 0);
  EXPECT_EQ(none.RowIDMisc, 0);
  const ThxLibrarySelectorRowIDConsts themes = LibrarySelectorRowIDConsts(lrtThemes);
  EXPECT_EQ(themes.RowIDMisc, -5900);
  const ThxLibrarySelectorRowIDConsts songs = LibrarySelectorRowIDConsts(lrtSongs);
  EXPECT_EQ(songs.RowIDLibrary, -1000);
  EXPECT_EQ(songs.RowIDCollections, -1001);
  EXPECT_EQ(songs.RowIDMyCollections, -1002);
  EXPECT_EQ(songs.RowIDOnline, -1003);
  // For songs the items start 100 below the library's own id, which leaves the ids between them
  // for fixed nodes such as -1001 to -1003.
  EXPECT_EQ(songs.RowIDFirstLibraryItem, -1100);
  EXPECT_EQ(LibrarySelectorRowIDConsts(lrtScriptureDownloads).RowIDFirstLibraryItem, -6100);
}

}  // namespace
}  // namespace zv

// The outline tree a selector shows when its data source works in outline
// view: library trees with folders and collections, schedule items with their
// slides, any list whose rows nest. Every node carries the 64-bit row id of
// one selector row; the root keeps the flat list of the visible nodes (those
// whose ancestors are all expanded), which is what the selector counts,
// paints and indexes (0-based here; the selector's indexes are 1-based).
//
// Plain data, no locks: a tree is built by one loader thread and then used by
// the main thread only. Walks are iterative, so a deeply nested tree cannot
// exhaust the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "HX.Base.h"
#include "HX.DataSourceDataBase.h"

namespace zv {

enum ThxSelectorNodeOption : uint8_t {
  snoAlwaysExpanded = 0x01,
  snoAlwaysShowButton = 0x02,
  snoAlwaysHideButton = 0x04,
  snoTight = 0x08,
  snoNotSelectable = 0x10,
};
using ThxSelectorNodeOptions = uint8_t;

class ThxSelectorRootNode;

class ThxSelectorNode : public ThxObject {
 public:
  ThxSelectorNode() = default;
  explicit ThxSelectorNode(int64_t RowID) : FRowID(RowID) {}
  ~ThxSelectorNode() override;
  ThxSelectorNode(const ThxSelectorNode&) = delete;
  ThxSelectorNode& operator=(const ThxSelectorNode&) = delete;

  // Appends the child (which this node then owns), sets its parent and
  // returns it; a tree under a root tells the root its dimensions changed.
  ThxSelectorNode* AddChild(std::unique_ptr<ThxSelectorNode> Child);
  ThxSelectorNode* AddChild(int64_t RowID) { return AddChild(std::make_unique<ThxSelectorNode>(RowID)); }
  // True when any node of the walk changed; the root is not told.
  bool ExpandCollapse(bool Collapse, bool Recursive);

  bool IsFirstChild() const;
  bool IsLastChild() const;
  ThxSelectorNode* PreviousSibling() const;
  ThxSelectorNode* NextSibling() const;
  // The first node below this one (itself not tested), depth first.
  ThxSelectorNode* FindNode(int64_t RowID) const;
  int IndexOf(int64_t RowID) const;
  int IndexOfNode(const ThxSelectorNode* Node) const;

  ThxSelectorNode* Children(int Index) const;
  int ChildCount() const { return FChildren ? int(FChildren->size()) : 0; }
  int64_t RowID() const { return FRowID; }
  ThxSelectorNode* ParentNode() const { return FParentNode; }
  // The root and the top-level nodes have depth 0.
  int Depth() const;
  bool Expanded() const { return (FOptions & snoAlwaysExpanded) || (FFlags & 1); }
  void SetExpanded(bool Value);
  ThxSelectorNodeOptions Options() const { return FOptions; }
  void SetOptions(ThxSelectorNodeOptions Value);
  uint8_t Flags() const { return FFlags; }
  void SetFlags(uint8_t Value) { FFlags = Value; }
  // The root above this node (itself when it is one), else null.
  ThxSelectorRootNode* RootNode();

  // Every node below this one, depth first in child order (itself not
  // visited).
  template <typename Visit>
  void ForEachDescendant(Visit visit) const;

 protected:
  virtual bool IsRoot() const { return false; }

  ThxSelectorNode* FParentNode = nullptr;
  int64_t FRowID = 0;
  uint8_t FFlags = 0;
  std::unique_ptr<std::vector<std::unique_ptr<ThxSelectorNode>>> FChildren;
  ThxSelectorNodeOptions FOptions = 0;

 private:
  // Known root of the tree the node sits in, kept by AddChild so adding is
  // constant time however deep the tree.
  ThxSelectorRootNode* FRoot = nullptr;
};

class ThxSelectorRootNode : public ThxSelectorNode, public ThxDataSourceRootNode {
 public:
  ThxSelectorRootNode();
  ~ThxSelectorRootNode() override;

  void BeginUpdate() { ++FLockCount; }
  // Below zero raises EInvalidOperation "LockCount < 0" (the count stays 0).
  void EndUpdate();
  void Changed();
  void DimsChanged();

  int Count() const { return FCount; }
  int MaxDepth() const { return FMaxDepth; }
  int VisibleCount() const { return int(FVisibleNodes.size()); }
  ThxSelectorNode* GetNodeAtIndex(int Index) const;
  // The 0-based visible index, -1 when the row is not visible.
  int IndexOf(int64_t RowID) const;
  int GetItemDepth(int Index) const;
  std::unique_ptr<ThxBucketList> CreateVisibleNodesBucketList() const;
  std::vector<int64_t> CreateListForSelection(int64_t RowID) const;
  // 1-based, -1 when no visible node is selectable.
  int GetFirstSelection() const;
  void ShowNode(ThxSelectorNode* Node);
  void AssignFlags(const ThxSelectorRootNode& Nodes);

 protected:
  bool IsRoot() const override { return true; }

 private:
  void RebuildVisibleNodes();

  int FCount = 0;
  int FMaxDepth = 0;
  std::vector<ThxSelectorNode*> FVisibleNodes;
  bool FWantChange = false;
  bool FWantDims = false;
  int FLockCount = 0;
  // Row id to first visible index, made on the first lookup after a rebuild.
  mutable std::unordered_map<int64_t, int> FVisibleIndex;
  mutable bool FVisibleIndexValid = false;
};

template <typename Visit>
void ThxSelectorNode::ForEachDescendant(Visit visit) const {
  struct TStep {
    const ThxSelectorNode* node;
    int next;
  };
  std::vector<TStep> stack{{this, 0}};
  while (!stack.empty()) {
    TStep& top = stack.back();
    if (top.next >= top.node->ChildCount()) {
      stack.pop_back();
      continue;
    }
    const ThxSelectorNode* child = (*top.node->FChildren)[size_t(top.next++)].get();
    visit(const_cast<ThxSelectorNode*>(child));
    if (child->ChildCount() > 0) stack.push_back({child, 0});
  }
}

}  // namespace zv

#include "HX.SelectorNodes.h"

#include <algorithm>
#include <string>

#include "HX.SysUtils.h"

namespace zv {

// ---------------------------------------------------------------------------
// ThxSelectorNode

ThxSelectorNode::~ThxSelectorNode() {
  // Frees the subtree without recursion: children lists are moved into a
  // work list before their owners go.
  if (!FChildren) return;
  std::vector<std::unique_ptr<ThxSelectorNode>> pending = std::move(*FChildren);
  FChildren.reset();
  while (!pending.empty()) {
    std::unique_ptr<ThxSelectorNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->FChildren) {
      for (auto& child : *node->FChildren) pending.push_back(std::move(child));
      node->FChildren.reset();
    }
  }
}

ThxSelectorNode* ThxSelectorNode::AddChild(std::unique_ptr<ThxSelectorNode> Child) {
  if (!Child) return nullptr;
  if (!FChildren) FChildren = std::make_unique<std::vector<std::unique_ptr<ThxSelectorNode>>>();
  Child->FParentNode = this;
  ThxSelectorNode* added = Child.get();
  FChildren->push_back(std::move(Child));
  ThxSelectorRootNode* root = RootNode();
  if (root && added->FRoot != root) {
    // A subtree made apart joins the tree: its nodes learn the root once.
    added->FRoot = root;
    added->ForEachDescendant([&](ThxSelectorNode* node) { node->FRoot = root; });
  }
  if (root) root->DimsChanged();
  return added;
}

bool ThxSelectorNode::ExpandCollapse(bool Collapse, bool Recursive) {
  bool changed = false;
  auto toggle = [&](ThxSelectorNode* node) {
    if (node->FOptions & snoAlwaysExpanded) return false;
    if (Collapse == node->Expanded()) {
      node->FFlags ^= 1;
      changed = true;
    }
    return true;
  };
  if (!toggle(this)) return false;
  if (!Recursive) return changed;
  // The children in order, each subtree before the next sibling; an always
  // expanded node keeps its subtree as it is.
  std::vector<std::pair<ThxSelectorNode*, int>> stack{{this, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->ChildCount()) {
      stack.pop_back();
      continue;
    }
    ThxSelectorNode* child = (*node->FChildren)[size_t(next++)].get();
    if (toggle(child) && child->ChildCount() > 0) stack.push_back({child, 0});
  }
  return changed;
}

bool ThxSelectorNode::IsFirstChild() const {
  if (!FParentNode || FParentNode->ChildCount() == 0) return true;
  return FParentNode->FChildren->front().get() == this;
}

bool ThxSelectorNode::IsLastChild() const {
  if (!FParentNode || FParentNode->ChildCount() == 0) return true;
  return FParentNode->FChildren->back().get() == this;
}

ThxSelectorNode* ThxSelectorNode::PreviousSibling() const {
  if (!FParentNode) return nullptr;
  const int index = FParentNode->IndexOfNode(this);
  return index > 0 ? FParentNode->Children(index - 1) : nullptr;
}

ThxSelectorNode* ThxSelectorNode::NextSibling() const {
  if (!FParentNode) return nullptr;
  const int index = FParentNode->IndexOfNode(this);
  return index >= 0 && index + 1 < FParentNode->ChildCount() ? FParentNode->Children(index + 1) : nullptr;
}

ThxSelectorNode* ThxSelectorNode::FindNode(int64_t RowID) const {
  ThxSelectorNode* found = nullptr;
  // Depth first; the walk cannot stop early, so it skips once found.
  ForEachDescendant([&](ThxSelectorNode* node) {
    if (!found && node->FRowID == RowID) found = node;
  });
  return found;
}

int ThxSelectorNode::IndexOf(int64_t RowID) const {
  for (int i = 0; i < ChildCount(); ++i)
    if ((*FChildren)[size_t(i)]->FRowID == RowID) return i;
  return -1;
}

int ThxSelectorNode::IndexOfNode(const ThxSelectorNode* Node) const {
  if (!Node) return -1;
  // A node's own place first; equal row ids among siblings resolve to it.
  for (int i = 0; i < ChildCount(); ++i)
    if ((*FChildren)[size_t(i)].get() == Node) return i;
  return IndexOf(Node->FRowID);
}

ThxSelectorNode* ThxSelectorNode::Children(int Index) const {
  if (Index < 0 || Index >= ChildCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return (*FChildren)[size_t(Index)].get();
}

int ThxSelectorNode::Depth() const {
  int ancestors = 0;
  for (const ThxSelectorNode* p = FParentNode; p; p = p->FParentNode) ++ancestors;
  return std::max(ancestors - 1, 0);
}

void ThxSelectorNode::SetExpanded(bool Value) {
  if (Value)
    FFlags |= 1;
  else
    FFlags &= uint8_t(~1u);
}

void ThxSelectorNode::SetOptions(ThxSelectorNodeOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  if (ThxSelectorRootNode* root = RootNode()) root->Changed();
}

ThxSelectorRootNode* ThxSelectorNode::RootNode() {
  return IsRoot() ? static_cast<ThxSelectorRootNode*>(this) : FRoot;
}

// ---------------------------------------------------------------------------
// ThxSelectorRootNode

ThxSelectorRootNode::ThxSelectorRootNode() { FFlags = 1; }

ThxSelectorRootNode::~ThxSelectorRootNode() { FVisibleNodes.clear(); }

void ThxSelectorRootNode::EndUpdate() {
  if (FLockCount <= 0) {
    FLockCount = 0;
    throw EInvalidOperation("LockCount < 0");
  }
  if (--FLockCount == 0 && FWantChange) Changed();
}

void ThxSelectorRootNode::Changed() {
  if (FLockCount > 0) {
    FWantChange = true;
    return;
  }
  FWantChange = false;
  if (FWantDims) {
    FWantDims = false;
    RebuildVisibleNodes();
  }
}

void ThxSelectorRootNode::DimsChanged() {
  FWantDims = true;
  Changed();
}

void ThxSelectorRootNode::RebuildVisibleNodes() {
  std::vector<ThxSelectorNode*> visible;
  visible.reserve(FVisibleNodes.size());
  int count = ChildCount();
  int maxLevel = 0;
  // (node, next child, level of its children)
  struct TStep {
    const ThxSelectorNode* node;
    int next;
    int level;
  };
  std::vector<TStep> stack{{this, 0, 0}};
  while (!stack.empty()) {
    TStep& top = stack.back();
    if (top.next >= top.node->ChildCount()) {
      stack.pop_back();
      continue;
    }
    ThxSelectorNode* child = top.node->Children(top.next++);
    const int level = top.level;
    visible.push_back(child);
    count += child->ChildCount();
    if (child->Expanded()) {
      maxLevel = std::max(maxLevel, level + 1);
      if (child->ChildCount() > 0) stack.push_back({child, 0, level + 1});
    }
  }
  FVisibleNodes = std::move(visible);
  FCount = count;
  FMaxDepth = maxLevel;
  FVisibleIndexValid = false;
  FVisibleIndex.clear();
}

ThxSelectorNode* ThxSelectorRootNode::GetNodeAtIndex(int Index) const {
  if (Index < 0 || Index >= VisibleCount()) return nullptr;
  return FVisibleNodes[size_t(Index)];
}

int ThxSelectorRootNode::IndexOf(int64_t RowID) const {
  if (!FVisibleIndexValid) {
    FVisibleIndex.clear();
    FVisibleIndex.reserve(FVisibleNodes.size());
    for (size_t i = 0; i < FVisibleNodes.size(); ++i)
      FVisibleIndex.emplace(FVisibleNodes[i]->RowID(), int(i));
    FVisibleIndexValid = true;
  }
  const auto it = FVisibleIndex.find(RowID);
  return it == FVisibleIndex.end() ? -1 : it->second;
}

int ThxSelectorRootNode::GetItemDepth(int Index) const {
  const ThxSelectorNode* node = GetNodeAtIndex(Index);
  if (!node) return 0;
  int depth = node->Depth();
  const ThxSelectorNodeOptions o = node->Options();
  if ((o & snoAlwaysHideButton) || ((o & snoTight) && node->ChildCount() == 0 && !(o & snoAlwaysShowButton)))
    --depth;
  return depth;
}

std::unique_ptr<ThxBucketList> ThxSelectorRootNode::CreateVisibleNodesBucketList() const {
  auto list = std::make_unique<ThxBucketList>(std::max(VisibleCount(), 1), 0);
  for (const ThxSelectorNode* node : FVisibleNodes) list->Add(node->RowID());
  return list;
}

std::vector<int64_t> ThxSelectorRootNode::CreateListForSelection(int64_t RowID) const {
  std::vector<int64_t> result;
  const ThxSelectorNode* node = FindNode(RowID);
  while (node && node->ParentNode()) {
    const ThxSelectorNode* parent = node->ParentNode();
    const int at = parent->IndexOfNode(node);
    auto add = [&](int i) {
      const ThxSelectorNode* sibling = parent->Children(i);
      if (!(sibling->Options() & snoNotSelectable)) result.push_back(sibling->RowID());
    };
    for (int i = at; i < parent->ChildCount(); ++i) add(i);
    for (int i = at - 1; i >= 0; --i) add(i);
    node = parent;
  }
  return result;
}

int ThxSelectorRootNode::GetFirstSelection() const {
  for (size_t i = 0; i < FVisibleNodes.size(); ++i)
    if (!(FVisibleNodes[i]->Options() & snoNotSelectable)) return int(i) + 1;
  return -1;
}

void ThxSelectorRootNode::ShowNode(ThxSelectorNode* Node) {
  if (!Node) return;
  for (ThxSelectorNode* p = Node->ParentNode(); p && p != this; p = p->ParentNode()) p->SetExpanded(true);
  DimsChanged();
}

void ThxSelectorRootNode::AssignFlags(const ThxSelectorRootNode& Nodes) {
  ThxBucketListData flags(std::max(Nodes.Count(), 1), 0);
  Nodes.ForEachDescendant([&](ThxSelectorNode* node) {
    if (node->Flags() != 0 && !flags.Exists(node->RowID()))
      flags.AddNoCheck(node->RowID(), reinterpret_cast<void*>(uintptr_t(node->Flags())));
  });
  ForEachDescendant([&](ThxSelectorNode* node) {
    node->SetFlags(uint8_t(reinterpret_cast<uintptr_t>(flags.FindData(node->RowID()))));
  });
  DimsChanged();
}

}  // namespace zv

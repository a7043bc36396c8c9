// Selector data at the sizes libraries reach: rebuilding the visible list of
// a large outline, and resolving bookmarks after a reload.
#include <benchmark/benchmark.h>

#include "HXctrl.BaseSelector.h"

namespace zv {
namespace {

// Top-level nodes of ten children each, every other one expanded.
std::unique_ptr<ThxSelectorRootNode> Outline(int nodes) {
  auto root = std::make_unique<ThxSelectorRootNode>();
  root->BeginUpdate();
  int64_t id = 1;
  for (int top = 0; id <= nodes; ++top) {
    ThxSelectorNode* parent = root->AddChild(id++);
    parent->SetExpanded(top % 2 == 0);
    for (int c = 0; c < 9 && id <= nodes; ++c) parent->AddChild(id++);
  }
  root->EndUpdate();
  return root;
}

void BM_RebuildVisibleList(benchmark::State& state) {
  auto root = Outline(int(state.range(0)));
  for (auto _ : state) {
    root->DimsChanged();
    benchmark::DoNotOptimize(root->VisibleCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RebuildVisibleList)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// A flat list reloaded in reverse with every other row gone: each bookmark
// falls back to the nearest surviving neighbour.
void BM_FlatBookmarks(benchmark::State& state) {
  const int n = int(state.range(0));
  ThxDataSourceData old(nullptr, false), fresh(nullptr, false);
  for (int i = 1; i <= n; ++i) old.VisibleIDs()->Add(uint64_t(i));
  for (int i = n; i >= 1; --i)
    if (i % 2 == 0) fresh.VisibleIDs()->Add(uint64_t(i));
  ThxDataSourceSelector source(nullptr, false);
  int mark = 1;
  for (auto _ : state) {
    ThxSelectorBookMark m;
    m.Index = mark;
    m.RowID = mark;
    benchmark::DoNotOptimize(source.FindBookMarkIndex(m, &old, fresh));
    mark = mark % n + 2;
  }
}
BENCHMARK(BM_FlatBookmarks)->Arg(100000);

// An outline whose selected row went: candidates come from its siblings.
void BM_OutlineBookmark(benchmark::State& state) {
  const int n = int(state.range(0));
  ThxDataSourceData old(nullptr, true), fresh(nullptr, true);
  ThxSelectorNode* a = old.RootNode()->AddChild(-1);
  ThxSelectorNode* b = fresh.RootNode()->AddChild(-1);
  for (int i = 1; i <= n; ++i) a->AddChild(i);
  for (int i = n / 2; i <= n; ++i) b->AddChild(i);
  ThxDataSourceSelector source(nullptr, true);
  for (auto _ : state) {
    ThxSelectorBookMark m;
    m.Index = 2;
    m.RowID = 1;
    benchmark::DoNotOptimize(source.FindBookMarkIndex(m, &old, fresh));
    source.ClearBookMarkCaches();
  }
}
BENCHMARK(BM_OutlineBookmark)->Arg(100000);

}  // namespace
}  // namespace zv

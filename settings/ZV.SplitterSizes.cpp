/*
 * Builds a two-pane splitter that fills its parent: the splitter is named, parented and given its
 * layout before its two items are made and set as panes.
 */
#include "ZV.SplitterSizes.h"

namespace zv {

namespace {

ThxSplitterItem* NewSplitterItem(ThxSplitterPanel* Splitter, const std::u16string& Name) {
  // The splitter is both the item's constructor argument and its parent.
  auto* item = new ThxSplitterItem(Splitter);
  item->SetName(Name);
  item->SetParent(Splitter);
  return item;
}

}  // namespace

ThxSplitterPanel* NewSplitterPanel(ThxWinControl* Parent, const std::u16string& Name, ThxSplitterLayout Layout,
                                   const std::u16string& Name1, const std::u16string& Name2) {
  auto* splitter = new ThxSplitterPanel(Parent);
  splitter->SetName(Name);
  splitter->SetParent(Parent);
  splitter->SetSplitterLayout(Layout);
  splitter->SetAlign(alClient);
  splitter->SetPanel1(NewSplitterItem(splitter, Name1));
  splitter->SetPanel2(NewSplitterItem(splitter, Name2));
  return splitter;
}

}  // namespace zv

#include "ZV.EditorSelections.h"

#include "HX.IntLists.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"

namespace zv {

namespace {

int64_t SelectedRow(ThxBaseSelector& Selector) {
  const int index = Selector.SelectedIndex();
  return index >= 1 && Selector.DataSource() ? Selector.DataSource()->GetRowID(index) : 0;
}

std::vector<int64_t> OrderedRows(ThxBaseSelector& Selector) {
  std::vector<int64_t> ids;
  if (std::unique_ptr<ThxInt64List> list = Selector.BuildSelectionOrderedList())
    for (int i = 0; i < list->Count(); ++i) ids.push_back(int64_t(list->Items(i)));
  if (ids.empty() && SelectedRow(Selector) != 0) ids.push_back(SelectedRow(Selector));
  return ids;
}

}  // namespace

std::vector<int64_t> TzvFileSelection::BuildSelectionOrderedList() { return OrderedRows(FSelector); }
int64_t TzvFileSelection::SelectedRowID() { return SelectedRow(FSelector); }
ThxSQLDB* TzvFileSelection::Database() {
  return FSelector.DataSourceFiles() ? FSelector.DataSourceFiles()->DB() : nullptr;
}

std::vector<int64_t> TzvPresentationSelection::BuildSelectionOrderedList() { return OrderedRows(FSelector); }
int64_t TzvPresentationSelection::SelectedRowID() { return SelectedRow(FSelector); }
ThxSQLDB* TzvPresentationSelection::Database() {
  return FSelector.DataSourcePresentation() ? FSelector.DataSourcePresentation()->DB() : nullptr;
}
ThxPresentationType TzvPresentationSelection::FolderType() { return FSelector.FolderType(); }

}  // namespace zv

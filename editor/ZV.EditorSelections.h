// What the designer's insertions read of the library lists a drop or a
// popup pick comes from: the media list's and a theme list's selected rows
// in selection order (the row at the selected index when none is marked)
// and their database. Both only adapt the list for the length of a call.
#pragma once

#include "ZV.SelectorSelection.h"

namespace zv {

class ThxBaseSelector;
class ThxFileSelector;
class ThxPresentationSelector;

class TzvFileSelection : public IhxSelectorSelection {
 public:
  explicit TzvFileSelection(ThxFileSelector& Selector) : FSelector(Selector) {}
  std::vector<int64_t> BuildSelectionOrderedList() override;
  int64_t SelectedRowID() override;
  ThxSQLDB* Database() override;
  ThxPresentationType FolderType() override { return ptNone; }

 private:
  ThxFileSelector& FSelector;
};

class TzvPresentationSelection : public IhxSelectorSelection {
 public:
  explicit TzvPresentationSelection(ThxPresentationSelector& Selector) : FSelector(Selector) {}
  std::vector<int64_t> BuildSelectionOrderedList() override;
  int64_t SelectedRowID() override;
  ThxSQLDB* Database() override;
  ThxPresentationType FolderType() override;

 private:
  ThxPresentationSelector& FSelector;
};

}  // namespace zv

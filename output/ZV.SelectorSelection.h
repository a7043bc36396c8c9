// What the display control's editing operations read of a library
// selector: the row ids the operator selected, in the order they were
// selected, the row id at the selected index, and the library database and
// folder type the rows belong to. The selectors implement it; the display
// control only reads through it, never keeps it past the call.
//
// A selector without a database answers null there, and the operation that
// needs one then does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxSQLDB;

class IhxSelectorSelection {
 public:
  virtual ~IhxSelectorSelection() = default;
  // The selected rows' ids in selection order (the first one picked first).
  virtual std::vector<int64_t> BuildSelectionOrderedList() = 0;
  // The row id of the selected index; 0 when nothing is selected.
  virtual int64_t SelectedRowID() = 0;
  virtual ThxSQLDB* Database() = 0;
  virtual ThxPresentationType FolderType() = 0;
};

}  // namespace zv

// The check that every layout of a list fetches its row by its cells' own
// field names, whatever their case (a picture cell "Thumbnail" once went
// into a row's query as a column, which failed the whole row).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.Strings.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.SelectorLayout.h"

namespace zv::test {

inline void ExpectEveryLayoutsCellsFetchRow(ThxBaseSelector& Selector, int Row) {
  ASSERT_GT(Selector.LayoutCount(), 0);
  for (int l = 0; l < Selector.LayoutCount(); ++l) {
    const ThxSelectorLayout& layout = *Selector.Layouts(l);
    for (int v = 0; v < layout.ViewCount(); ++v) {
      ThxDataSet data;
      const std::vector<std::u16string> fields = layout.Views(v)->Fields();
      ASSERT_NO_THROW(EXPECT_TRUE(Selector.DataSource()->PrepareRowData(Row, fields, data)))
          << Utf16ToUtf8(layout.Name());
      for (const std::u16string& field : fields)
        EXPECT_NE(data.FindField(field), nullptr) << Utf16ToUtf8(layout.Name() + u" " + field);
    }
  }
}

}  // namespace zv::test

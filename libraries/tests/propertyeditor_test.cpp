// The parameter grid: rows from the numbered descriptions, editors by type,
// values shown and reset, edits reported with their row.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HX.PropertySet.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "ZVframe.PropertyEditor.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// One numbered description of a parameter. A null pointer leaves its field out of the set, while
// an empty string is still written as a value.
struct TParam {
  const char16_t* Name;
  int Type;
  const char16_t* Default = nullptr;
  const char16_t* Values = nullptr;
  const char16_t* Display = nullptr;
};

// The key gets a single digit, so N must lie in 0 to 9: 3 gives Param03.
void AddParam(ThxPropertySet& Set, int N, const TParam& P) {
  std::u16string key = u"Param0" + std::u16string(1, char16_t(u'0' + N));
  ThxPropertySet* d = Set.Field(key, true, dtPropSet)->GetPropSet();
  d->Field(u"fieldname", true, dtStr)->SetAsString(P.Name);
  d->Field(u"fieldtype", true, dtInt)->SetAsInteger(P.Type);
  if (P.Default) d->Field(u"defaultvalue", true, dtStr)->SetAsString(P.Default);
  if (P.Values) d->Field(u"values", true, dtStr)->SetAsString(P.Values);
  if (P.Display) d->Field(u"displayname", true, dtStr)->SetAsString(P.Display);
}

class PropertyEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application has to exist before the frame creates its controls.
    test::EnsureApp();
    Frame = std::make_unique<TFrame_PropertyEditor>(nullptr);
  }
  template <typename T>
  T* EditorOf(int Row) {
    // Gives null when the row's editor is of another class, which is how the tests check the
    // editor's type; a row number out of range throws from at().
    return dynamic_cast<T*>(Frame->Properties().at(Row)->Editor());
  }
  std::unique_ptr<TFrame_PropertyEditor> Frame;
};

TEST_F(PropertyEditorTest, RowsStopAtTheFirstMissingNumber) {
  ThxPropertySet set;
  AddParam(set, 0, {u"Speed", dxftInt, u"3"});
  AddParam(set, 1, {u"Smooth", dxftBool, nullptr, nullptr, u"Smooth edges"});
  // Number 2 is left out, so reading stops there and "Lost" gets no row although its description
  // is in the set.
  AddParam(set, 3, {u"Lost", dxftStr});
  Frame->AddPropertySet(set);
  ASSERT_EQ(Frame->Properties().size(), 2u);
  auto label = [&](int Row) {
    return dynamic_cast<ThxLabel*>(Frame->Properties()[Row]->Property->Controls(0))->Caption();
  };
  // Speed has no display name and falls back to its field name; Smooth shows the display name
  // instead of the field name.
  EXPECT_EQ(label(0), u"Speed");
  EXPECT_EQ(label(1), u"Smooth edges");
  EXPECT_NE(EditorOf<ThxSpinEdit>(0), nullptr);
  EXPECT_EQ(EditorOf<ThxSpinEdit>(0)->Value(), 3);
  EXPECT_NE(EditorOf<ThxCheckBox>(1), nullptr);
  // Each new row goes below the last, name and value side by side.
  const auto& rows = Frame->Properties();
  EXPECT_EQ(rows[1]->Property->Top(), rows[0]->Property->Top() + rows[0]->Property->Height());
  EXPECT_EQ(rows[1]->Value->Top(), rows[1]->Property->Top());
  Frame->ClearProperties();
  EXPECT_TRUE(Frame->Properties().empty());
  // Clearing has to remove the controls from the splitter item as well as empty the list.
  EXPECT_EQ(Frame->SplitterItem_Properties->ControlCount(), 0);
}

TEST_F(PropertyEditorTest, ValueListSelectsByTextThenByNumber) {
  struct Case {
    const char16_t* Default;
    // "2" is none of the three texts, so it counts as an index; "Wide" is found as text at index
    // 1; "7" is neither a text nor a valid index, and an empty default selects nothing.
    int Index;
  } cases[] = {{u"2", 2}, {u"Wide", 1}, {u"7", -1}, {u"", -1}};
  for (const Case& c : cases) {
    ThxPropertySet set;
    AddParam(set, 0, {u"Mode", dxftInt, c.Default, u"Narrow,Wide,Full"});
    // The frame is shared by the cases, so the old row goes first and row 0 belongs to the current
    // case.
    Frame->ClearProperties();
    Frame->AddPropertySet(set);
    ThxComboBox* combo = EditorOf<ThxComboBox>(0);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Items().Count(), 3);
    EXPECT_EQ(combo->ItemIndex(), c.Index) << std::u16string(c.Default).size();
  }
}

TEST_F(PropertyEditorTest, UpdateValuesShowsTheSetAndResetsWhatItLacks) {
  ThxPropertySet set;
  AddParam(set, 0, {u"Speed", dxftInt, u"3"});
  AddParam(set, 1, {u"Title", dxftStr, u"none"});
  AddParam(set, 2, {u"Smooth", dxftBool, u"0"});
  AddParam(set, 3, {u"Mode", dxftInt, u"0", u"Narrow,Wide,Full"});
  Frame->AddPropertySet(set);
  int changes = 0;
  // Set after the rows are made, so the counter sees just the two UpdateValues calls below.
  Frame->OnChange = [&](TFrame_PropertyEditor*, const std::u16string&, ThxDXTransitionFieldType, const ThxVariant&) {
    ++changes;
  };
  ThxPropertySet values;
  values.Field(u"Speed", true, dtInt)->SetAsInteger(9);
  values.Field(u"Title", true, dtStr)->SetAsString(u"Hello");
  values.Field(u"Smooth", true, dtBoolean)->SetAsBoolean(true);
  // Mode is an integer parameter but gets the text "Full" here, which must select index 2 of its
  // list.
  values.Field(u"Mode", true, dtStr)->SetAsString(u"Full");
  Frame->UpdateValues(values);
  EXPECT_EQ(EditorOf<ThxSpinEdit>(0)->Value(), 9);
  EXPECT_EQ(EditorOf<ThxEdit>(1)->Text(), u"Hello");
  EXPECT_TRUE(EditorOf<ThxCheckBox>(2)->Checked());
  EXPECT_EQ(EditorOf<ThxComboBox>(3)->ItemIndex(), 2);

  ThxPropertySet fewer;
  fewer.Field(u"Title", true, dtStr)->SetAsString(u"Kept");
  // Three of the four fields are missing now. Their rows must return to the defaults 3, unchecked
  // and index 0, and not keep 9, checked and index 2 from the first update.
  Frame->UpdateValues(fewer);
  EXPECT_EQ(EditorOf<ThxSpinEdit>(0)->Value(), 3);
  EXPECT_EQ(EditorOf<ThxEdit>(1)->Text(), u"Kept");
  EXPECT_FALSE(EditorOf<ThxCheckBox>(2)->Checked());
  EXPECT_EQ(EditorOf<ThxComboBox>(3)->ItemIndex(), 0);
  // Filling the editors from a set is not an edit, so it must not reach OnChange.
  EXPECT_EQ(changes, 0);
}

TEST_F(PropertyEditorTest, AValueThatDoesNotConvertLeavesItsRowAtTheDefault) {
  ThxPropertySet set;
  AddParam(set, 0, {u"Speed", dxftInt, u"3"});
  AddParam(set, 1, {u"Title", dxftStr, u"none"});
  Frame->AddPropertySet(set);
  ThxPropertySet values;
  // "fast" has no integer value. The failure has to stay within its row: no exception leaves
  // UpdateValues, and Title, which comes after it, is still filled.
  values.Field(u"Speed", true, dtStr)->SetAsString(u"fast");
  values.Field(u"Title", true, dtStr)->SetAsString(u"Shown");
  EXPECT_NO_THROW(Frame->UpdateValues(values));
  EXPECT_EQ(EditorOf<ThxSpinEdit>(0)->Value(), 3);
  EXPECT_EQ(EditorOf<ThxEdit>(1)->Text(), u"Shown");
}

TEST_F(PropertyEditorTest, EditsAreReportedWithTheirRow) {
  ThxPropertySet set;
  AddParam(set, 0, {u"Title", dxftStr, u"none"});
  AddParam(set, 1, {u"Smooth", dxftBool});
  Frame->AddPropertySet(set);
  std::u16string name;
  // Starts as a type that neither row has, so the checks below cannot pass on the initial value.
  ThxDXTransitionFieldType type = dxftInt;
  ThxVariant value;
  Frame->OnChange = [&](TFrame_PropertyEditor*, const std::u16string& N, ThxDXTransitionFieldType T,
                        const ThxVariant& V) {
    name = N;
    type = T;
    value = V;
  };
  // A change made on the editor itself is reported, unlike one made through UpdateValues.
  EditorOf<ThxEdit>(0)->SetText(u"Typed");
  EXPECT_EQ(name, u"Title");
  EXPECT_EQ(type, dxftStr);
  EXPECT_EQ(value.ToString(), u"Typed");
  // Smooth has no default and starts unchecked, so one click reports true.
  EditorOf<ThxCheckBox>(1)->Click();
  EXPECT_EQ(name, u"Smooth");
  EXPECT_EQ(type, dxftBool);
  EXPECT_TRUE(value.ToBoolean());
}

}  // namespace
}  // namespace zv

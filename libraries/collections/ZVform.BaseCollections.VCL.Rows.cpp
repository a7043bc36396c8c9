// The rule rows of the collection dialogs.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZVform.BaseCollections.VCL.h"

namespace zv {
namespace {

// Height at 96 DPI; MakeChild scales it, so at 192 DPI a control wants 46 pixels.
constexpr int kControlHeight = 23;

// Makes one child of a row: Row is both owner and parent, and the control is centred vertically by
// its margins. Left matters only for the order among children aligned to the same side, since the
// alignment sets the final place.
template <typename T>
T* MakeChild(ThxConditionPanel* Row, TForm_BaseCollections* Form, const char16_t* Name, TAlign Align,
             int Left, int Width) {
  auto* control = new T(Row);
  control->SetName(Name);
  control->SetParent(Row);
  // Capped at the row height so that the vertical margins never turn negative.
  const int height = std::min(Form->Scaled(kControlHeight), Form->PanelSize());
  const int vertical = (Form->PanelSize() - height) / 2;
  // Placed before it is aligned: the alignment keeps the children of one
  // side in the order of their places.
  control->SetBounds(Left, vertical, Width, height);
  // The bottom margin takes the rounding remainder, so top, height and bottom add up to the row: a
  // 28 pixel row with a 23 pixel control gets 2 above and 3 below.
  control->Margins().SetBounds(0, vertical, Form->Scaled(4), Form->PanelSize() - height - vertical);
  control->SetAlignWithMargins(true);
  control->SetAlign(Align);
  return control;
}

}  // namespace

// Builds the controls and selects the first field, which fills in that field's conditions and
// default values. The row does not enter the form's list here: AddConditionPanel inserts it and
// places all rows again. The form must already have its rules object, panel size, ScrollBox_Rules
// and CheckBox_Match.
ThxConditionPanel::ThxConditionPanel(TForm_BaseCollections* Form, ThxConditionPanel* After)
    : ThxPanel(Form), FFormBaseCollections(Form) {
  SetName(u"");
  SetParent(Form->ScrollBox_Rules);
  SetBevelOuter(bvNone);
  const int top = After ? After->Top() + After->Height() : 0;
  SetBounds(0, top, Form->ScrollBox_Rules->ClientRect().Width(), Form->PanelSize());
  Padding().SetLeft(Form->Scaled(4));
  SetEnabled(Form->CheckBox_Match->Checked());
  SetAlign(alTop);

  const int wide = Form->Scaled(120);
  // The starting places assume at least four column widths, so a row that is still narrow keeps
  // its right-hand controls in order. At 96 DPI that is 480: insert at 455, remove at 430 and
  // Edit2 at 306, to the right of Edit1 at 248.
  const int right = std::max(Width(), 4 * wide);
  ComboBoxFlds = MakeChild<ThxComboBox>(this, Form, u"ComboBoxFlds", alLeft, 0, wide);
  ComboBoxFlds->SetTabOrder(0);
  ComboBoxCond = MakeChild<ThxComboBox>(this, Form, u"ComboBoxCond", alLeft, wide + Form->Scaled(4), wide);
  ComboBoxCond->SetTabOrder(1);
  // Right-aligned, the insert button outermost.
  InsertButton = MakeChild<ThxImageButton>(this, Form, u"InsertButton", alRight, right - Form->Scaled(25),
                                           Form->Scaled(21));
  InsertButton->Pictures().Normal().SetImageCollectionName(u"svg_buttons_small");
  InsertButton->Pictures().Normal().SetImageName(u"plus");
  InsertButton->OnClick = [this](ThxComponent*) { InsertClick(); };
  RemoveButton = MakeChild<ThxImageButton>(this, Form, u"RemoveButton", alRight, right - Form->Scaled(50),
                                           Form->Scaled(21));
  RemoveButton->Pictures().Normal().SetImageCollectionName(u"svg_buttons_small");
  RemoveButton->Pictures().Normal().SetImageName(u"minus");
  RemoveButton->OnClick = [this](ThxComponent*) { RemoveClick(); };
  ComboBoxValues = MakeChild<ThxComboBox>(this, Form, u"ComboBoxValues", alClient, 2 * wide + 8, wide);
  Edit1 = MakeChild<ThxEdit>(this, Form, u"Edit1", alLeft, 2 * wide + 8, wide);
  Edit2 = MakeChild<ThxEdit>(this, Form, u"Edit2", alRight, right - Form->Scaled(54) - wide, wide);
  // Made without MakeChild because it takes no part in the alignment; LayoutTwoValues places it by
  // hand.
  AndLabel = new ThxLabel(this);
  AndLabel->SetName(u"AndLabel");
  AndLabel->SetParent(this);
  AndLabel->SetCaption(u"and");

  for (int i = 0; i < Form->CollectionData().FieldCount(); ++i)
    ComboBoxFlds->Items().Add(Form->CollectionData().Fields(i).DisplayName);
  ComboBoxFlds->OnSelect = [this](ThxComboBox*) { FieldChange(); };
  ComboBoxCond->OnSelect = [this](ThxComboBox*) { ApplyConditionLayout(); };
  if (Form->CollectionData().FieldCount() > 0)
    ChooseField(0);
  else
    ApplyConditionLayout();
}

// The pointer refers into the form's rules object, so it must not outlive the form. The range
// check also covers an index of -1, when nothing is selected.
const ThxCollectionFieldItem* ThxConditionPanel::Field() const {
  const int index = ComboBoxFlds->ItemIndex();
  ThxCollectionRules& rules = FFormBaseCollections->CollectionData();
  return index >= 0 && index < rules.FieldCount() ? &rules.Fields(index) : nullptr;
}

// The code is found from the caption text, so the box may only hold captions that
// StringToCondition can map back.
int32_t ThxConditionPanel::ConditionCode() const {
  return ThxCollectionRules::StringToCondition(ComboBoxCond->Items().Get(ComboBoxCond->ItemIndex()));
}

void ThxConditionPanel::ChooseField(int Index) {
  ComboBoxFlds->SetItemIndex(Index);
  FieldChange();
}

// FFieldChanged is left alone, so values already entered survive a change of condition.
void ThxConditionPanel::ChooseCondition(int Index) {
  ComboBoxCond->SetItemIndex(Index);
  ApplyConditionLayout();
}

// Must run after the field is chosen, as the captions depend on its type. Selects the first one,
// or -1 when there are none.
void ThxConditionPanel::FillConditions() {
  ComboBoxCond->Items().Clear();
  if (const ThxCollectionFieldItem* field = Field())
    for (const std::u16string& caption : ThxCollectionRules::FieldTypeConditions(field->FieldType))
      ComboBoxCond->Items().Add(caption);
  ComboBoxCond->SetItemIndex(ComboBoxCond->Items().Count() > 0 ? 0 : -1);
}

void ThxConditionPanel::FieldChange() {
  FillConditions();
  // Set before the layout call, which reads it to load the new field's defaults and then clears
  // it.
  FFieldChanged = true;
  ApplyConditionLayout();
}

bool ThxConditionPanel::ApplyStored(const ThxStoredCondition& Stored) {
  const int field = FFormBaseCollections->CollectionData().IndexOfField(Stored.Field);
  if (field < 0 || !Stored.HasCondition) return false;
  ComboBoxFlds->SetItemIndex(field);
  FillConditions();
  const int condition =
      ComboBoxCond->Items().IndexOf(ThxCollectionRules::ConditionToString(Stored.Condition));
  // A code without a caption counts as unknown, even if the search returned an index.
  if (condition < 0 || ThxCollectionRules::ConditionToString(Stored.Condition).empty()) return false;
  ComboBoxCond->SetItemIndex(condition);
  const ThxCollectionFieldItem& item = *Field();
  if (item.FieldType == cftList) {
    ComboBoxValues->Items().Clear();
    for (const ThxCollectionValueItem& value : item.ListValues) ComboBoxValues->Items().Add(value.Value);
    int32_t type = 0;
    try {
      size_t used = 0;
      const std::string text = Utf16ToUtf8(Trim(Stored.Value1));
      // List fields store the value type as decimal text. The whole text must be a number: "5x"
      // stops after one of two characters and is refused, and empty text throws and is refused
      // too.
      type = int32_t(std::stol(text, &used));
      if (used != text.size()) return false;
    } catch (const std::exception&) {
      return false;
    }
    const int index = ThxCollectionRules::ValueTypeToIndex(item.ListValues, type);
    if (index < 0) return false;
    ComboBoxValues->SetItemIndex(index);
  } else {
    Edit1->SetTextNoChange(Stored.Value1);
    Edit2->SetTextNoChange(Stored.Value2);
  }
  // Keeps the layout call below from replacing the stored values with the field's defaults.
  FFieldChanged = false;
  ApplyConditionLayout();
  return true;
}

// Counterpart of ApplyStored: a list choice whose value type is 5 is stored as "5", not as its
// position in the box.
bool ThxConditionPanel::StoredValues(ThxStoredCondition& Stored) const {
  const ThxCollectionFieldItem* field = Field();
  if (!field) return false;
  Stored.Field = field->FieldName;
  Stored.Condition = ConditionCode();
  Stored.HasCondition = true;
  if (field->FieldType == cftList) {
    const int index = ComboBoxValues->ItemIndex();
    if (index < 0 || index >= int(field->ListValues.size())) return false;
    Stored.Value1 =
        Utf8ToUtf16(std::to_string(ThxCollectionRules::IndexToValueType(field->ListValues, index)));
  } else {
    Stored.Value1 = Trim(Edit1->Text());
  }
  // Text left in Edit2 from an earlier "between" is dropped once another condition is chosen.
  Stored.Value2 = Stored.Condition == ccIsBetween ? Trim(Edit2->Text()) : std::u16string();
  return !Stored.Value1.empty() || !Stored.Value2.empty();
}

void ThxConditionPanel::ApplyConditionLayout() {
  const ThxCollectionFieldItem* field = Field();
  const ThxCollectionFieldType type = field ? field->FieldType : cftNone;
  const bool between = ConditionCode() == ccIsBetween && ComboBoxCond->ItemIndex() >= 0;
  // The field and condition boxes hold 0 and 1. A number field with "between" gives its edits 2
  // and 3 and the buttons 4 and 5.
  int tab = 2;
  if (type != cftDate) {
    ComboBoxValues->SetVisible(type == cftList);
    Edit1->SetVisible(type == cftText || type == cftSearchText || type == cftNumber);
    const bool two = type == cftNumber && between;
    Edit2->SetVisible(two);
    AndLabel->SetVisible(two);
    // With two values the edits leave the alignment so that LayoutTwoValues can place them; a
    // single edit fills the free space.
    Edit1->SetAlign(two ? alNone : alClient);
    Edit2->SetAlign(two ? alNone : alRight);
    if (type == cftList) {
      ComboBoxValues->SetTabOrder(tab++);
      if (FFieldChanged) {
        ComboBoxValues->Items().Clear();
        for (const ThxCollectionValueItem& value : field->ListValues)
          ComboBoxValues->Items().Add(value.Value);
        ComboBoxValues->SetItemIndex(field->DefaultListIdx);
      }
    } else if (Edit1->Visible()) {
      Edit1->SetTabOrder(tab++);
      if (two) Edit2->SetTabOrder(tab++);
      if (FFieldChanged) {
        Edit1->SetTextNoChange(field->DefaultValue1);
        Edit2->SetTextNoChange(type == cftNumber ? field->DefaultValue2 : std::u16string());
      }
    }
  }
  InsertButton->SetTabOrder(tab++);
  RemoveButton->SetTabOrder(tab++);
  FFieldChanged = false;
  // Must come before LayoutTwoValues, which measures from the aligned condition box and remove
  // button.
  Realign();
  if (Edit2->Visible()) LayoutTwoValues();
}

// Shares the space between the condition box and the remove button equally. With the box ending at
// 246, a margin of 4, a label 24 wide and the button at 430, each edit gets (430 - 274 - 8) / 2 =
// 74 at 96 DPI: Edit1 covers 247 to 321, the label starts at 325 and Edit2 covers 355 to 429. Too
// little space gives width 0.
void ThxConditionPanel::LayoutTwoValues() {
  TForm_BaseCollections& form = *FFormBaseCollections;
  const int condition_right = ComboBoxCond->Left() + ComboBoxCond->Width() + ComboBoxCond->Margins().Right();
  const int width =
      std::max(0, (RemoveButton->Left() - (condition_right + AndLabel->Width()) - form.Scaled(8)) / 2);
  const int top = Edit1->Top();
  const int height = Edit1->Height();
  Edit1->SetBounds(ComboBoxCond->Left() + ComboBoxCond->Width() + 1, top, width, height);
  Edit2->SetBounds(RemoveButton->Left() - 1 - width, top, width, height);
  AndLabel->SetLeft(Edit1->Left() + Edit1->Width() + form.Scaled(4));
  AndLabel->SetTop((Height() - AndLabel->Height()) / 2);
}

void ThxConditionPanel::Resize() {
  ThxPanel::Resize();
  // Edit2 is still null while the constructor gives the row its first size.
  if (Edit2 && Edit2->Visible()) LayoutTwoValues();
}

void ThxConditionPanel::InsertClick() { FFormBaseCollections->AddConditionPanel(this); }

void ThxConditionPanel::RemoveClick() {
  TForm_BaseCollections& form = *FFormBaseCollections;
  // The last row is never removed: its edits are emptied and "Match" is switched off instead, so
  // the list keeps a row to work with. MatchClick only copies the check box state to the controls,
  // so calling it again does no harm.
  if (form.ConditionPanels().size() == 1) {
    Edit1->SetTextNoChange(u"");
    Edit2->SetTextNoChange(u"");
    form.CheckBox_Match->SetChecked(false);
    form.MatchClick();
    return;
  }
  form.RemoveConditionPanel(this);
}

}  // namespace zv

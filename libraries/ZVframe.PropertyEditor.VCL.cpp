/*
 * Turns parameter descriptions into rows of a two-column grid and carries values both ways between
 * the rows and the caller. AddPropertySet makes one ThxPropertyItem per description; its
 * constructor puts a panel in each splitter column at the same height and an editor in the right
 * one. An edit runs from the control's handler to ReportChange, which finds the row by the
 * editor's parent panel and fires OnChange. UpdateValues goes the other way, through SetValue.
 * FitRows has to follow every change in the set of rows, since it sets the height the scroll box
 * scrolls over.
 */
#include "ZVframe.PropertyEditor.VCL.h"

#include <algorithm>
#include <cstdio>

#include "HX.Colors.h"
#include "HX.PropertySet.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "HXform.Base.VCL.h"
#include "ZV.PresentationsTransition.h"

namespace zv {

namespace {

// A missing field reads as empty text, so callers can't tell it from a field that is present but
// empty.
std::u16string TextOf(const ThxPropertySet& Set, const char16_t* Name) {
  const ThxPropertyValue* v = Set.Field(Name);
  return v ? v->AsString() : std::u16string();
}

// A non-negative decimal number below Count, or -1.
int IndexOfNumber(const std::u16string& Text, int Count) {
  // Nine digits at most keep n inside an int, the largest being 999999999.
  if (Text.empty() || Text.size() > 9) return -1;
  int n = 0;
  for (char16_t c : Text) {
    if (c < u'0' || c > u'9') return -1;
    n = n * 10 + (c - u'0');
  }
  return n < Count ? n : -1;
}

// The item whose text is Text, else the item Text numbers, else -1.
int ComboIndexFor(ThxComboBox& Combo, const std::u16string& Text) {
  // Text wins over position: with the items "2", "1", "0" the text "2" gives index 0, while with
  // "Left", "Right" the text "1" matches no item and gives index 1 as a number.
  const int count = Combo.Items().Count();
  for (int i = 0; i < count; ++i)
    if (Combo.Items().Get(i) == Text) return i;
  return IndexOfNumber(Text, count);
}

// Makes one half of a row. Only the bottom border gets a colour, so it serves as the line between
// rows. Top is set before alTop is, so the panel already stands below the earlier rows when
// alignment takes over.
ThxPanel* MakeRowPanel(ThxComponent* Owner, ThxWinControl* Column, int Top, int Height) {
  auto* panel = new ThxPanel(Owner);
  panel->SetParent(Column);
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(0, Top, Column->Width(), Height);
  panel->SetBorderStyleEx(sbsSingle);
  panel->BorderColors().SetLeftColor(clNone);
  panel->BorderColors().SetTopColor(clNone);
  panel->BorderColors().SetRightColor(clNone);
  // Without an active theme the bottom border gets clNone like the other three.
  const ThxThemeColorItem* theme = ThemeColors().ActiveColorItem();
  panel->BorderColors().SetBottomColor(theme ? AlphaColorToColorOrNone(theme->SplitterColor) : clNone);
  panel->SetAlign(alTop);
  return panel;
}

}  // namespace

// Builds the whole row at once: reads the description, places the two panels, then makes the
// editor. The description is only read here; the row keeps copies of the texts it needs later.
ThxPropertyItem::ThxPropertyItem(TFrame_PropertyEditor* AOwner, const ThxPropertySet& Description) : Owner(AOwner) {
  FieldName = TextOf(Description, u"fieldname");
  // With no fieldtype at all the row keeps the dxftInt set in the class; a type that is present
  // but doesn't convert to a number ends as dxftStr.
  if (const ThxPropertyValue* t = Description.Field(u"fieldtype")) {
    // A type number outside the list is edited as text.
    int type = dxftStr;
    try {
      type = t->AsInteger();
    } catch (const std::exception&) {
    }
    FieldType = type >= dxftInt && type <= dxftStr ? static_cast<ThxDXTransitionFieldType>(type) : dxftStr;
  }
  DefaultValue = TextOf(Description, u"defaultvalue");

  ThxWinControl* form = GetOwnerForm(AOwner);
  auto* hxForm = dynamic_cast<ThxForm*>(form);
  // Margins below are given unscaled and multiplied by S; a frame that isn't on a ThxForm counts
  // as unscaled.
  const double S = hxForm ? hxForm->ScaledPercent() : 1.0;
  const int H = GetEditHeightForFont(AOwner->Font(), true, true);
  ThxWinControl* names = AOwner->SplitterItem_Properties;
  // The new row starts one pixel below the lowest panel of the name column: after a row at 0 with
  // height 20, T is 21. Both halves use the same T and H, which keeps name and editor level.
  int T = 0;
  for (int i = 0; i < names->ControlCount(); ++i)
    T = std::max(T, names->Controls(i)->Top() + names->Controls(i)->Height() + 1);

  Property = MakeRowPanel(AOwner, names, T, H);
  Value = MakeRowPanel(AOwner, AOwner->SplitterItem_Values, T, H);
  Value->SetParentColor(true);
  Value->Padding().SetLeft(static_cast<int>(Round(S)));

  auto* label = new ThxLabel(AOwner);
  label->SetParent(Property);
  label->SetAlign(alLeft);
  const int m3 = static_cast<int>(Round(3 * S));
  label->Margins().SetBounds(m3, m3, m3, m3);
  label->SetAlignWithMargins(true);
  const std::u16string display = TextOf(Description, u"displayname");
  // A parameter without a display name is labelled with its field name.
  label->SetCaption(display.empty() ? FieldName : display);

  // Each case puts exactly one control into Value. Editor() takes the first child and ReportChange
  // compares the editor's parent with Value, so an editor wrapped in a further panel would break
  // both.
  switch (FieldType) {
    case dxftBool: {
      auto* box = new ThxCheckBox(AOwner);
      box->SetParent(Value);
      box->SetAutoSize(false);
      box->SetCaption(u"");
      box->Margins().SetBounds(static_cast<int>(Round(2 * S)), 0, 0, 0);
      box->SetAlignWithMargins(true);
      box->SetAlign(alClient);
      box->OnClick = [AOwner, box](ThxComponent*) { AOwner->ReportChange(box, ThxVariant::Bool(box->Checked())); };
      break;
    }
    case dxftInt: {
      // An integer with a list of named values becomes a drop-down, and what it reports is the
      // position: choosing the third item sends 2, not its text.
      const std::vector<std::u16string> values = ThxPresentationsTransition::PropertySetValuesToStringList(Description);
      if (!values.empty()) {
        auto* combo = new ThxComboBox(AOwner);
        combo->SetParent(Value);
        combo->SetStyle(csDropDownList);
        combo->SetBorderStyleEx(sbsNone);
        combo->Items().SetStrings(values);
        combo->SetAlign(alClient);
        combo->HandleNeeded();
        // The default is chosen before OnChange is assigned, so building a row can't report an
        // edit.
        combo->SetItemIndex(ComboIndexFor(*combo, DefaultValue));
        combo->OnChange = [AOwner, combo](ThxCustomCombo*) {
          AOwner->ReportChange(combo, ThxVariant::Int(combo->ItemIndex()));
        };
        break;
      }
      auto* spin = new ThxSpinEdit(AOwner);
      spin->SetParent(Value);
      spin->SetBorderStyleEx(sbsNone);
      spin->SetHideButtons(true);
      spin->Margins().SetBounds(0, 0, 1, 0);
      spin->SetAlignWithMargins(true);
      spin->SetAlign(alClient);
      // Either limit may be given without the other. Both are set before the default text goes in.
      if (Description.Contains(u"minvalue")) spin->SetMinValue(Description.Field(u"minvalue")->AsInteger());
      if (Description.Contains(u"maxvalue")) spin->SetMaxValue(Description.Field(u"maxvalue")->AsInteger());
      spin->SetTextNoChange(DefaultValue);
      spin->OnChange = [AOwner, spin](ThxComponent*) { AOwner->ReportChange(spin, ThxVariant::Int(spin->Value())); };
      break;
    }
    // A float is edited and reported as plain text, like a string; the receiver tells them apart
    // by the field type that comes with the value.
    case dxftFloat:
    case dxftStr: {
      auto* edit = new ThxEdit(AOwner);
      edit->SetParent(Value);
      edit->SetBorderStyle(bsNone);
      edit->Margins().SetBounds(m3, m3, m3, m3);
      edit->SetAlignWithMargins(true);
      edit->SetAlign(alClient);
      edit->SetTextNoChange(DefaultValue);
      edit->OnChange = [AOwner, edit](ThxEdit*) { AOwner->ReportChange(edit, ThxVariant::Text(edit->Text())); };
      break;
    }
  }
}

ThxPropertyItem::~ThxPropertyItem() {
  delete Value;
  delete Property;
}

ThxControl* ThxPropertyItem::Editor() const { return Value->ControlCount() > 0 ? Value->Controls(0) : nullptr; }

// Goes by the class of the control and not by FieldType, because a dxftInt row may hold either a
// spin edit or a combo box. Conversions may throw here; UpdateValues catches that.
void ThxPropertyItem::SetValue(const ThxVariant& V) {
  ThxControl* editor = Editor();
  if (auto* box = dynamic_cast<ThxCheckBox*>(editor)) {
    box->SetCheckedNoChange(V.ToBoolean());
  } else if (auto* spin = dynamic_cast<ThxSpinEdit*>(editor)) {
    spin->SetValueNoChange(static_cast<int>(V.ToInt64()));
  } else if (auto* combo = dynamic_cast<ThxComboBox*>(editor)) {
    // A value that is neither an item's text nor a valid position leaves the selection as it is.
    const int index = ComboIndexFor(*combo, V.ToString());
    if (index >= 0) combo->SetItemIndex(index);
  } else if (auto* edit = dynamic_cast<ThxEdit*>(editor)) {
    edit->SetTextNoChange(V.ToString());
  }
}

TFrame_PropertyEditor::TFrame_PropertyEditor(ThxComponent* AOwner) : TFrame_Base(AOwner, false) {
  TFont font = Font();
  font.Name = u"Segoe UI";
  font.Height = -12;
  SetFont(font);
  SetBounds(0, 0, 300, 200);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetColor(0x80000000u | COLOR_WINDOW);  // clWindow
  Panel_Main->SetAlign(alClient);
  Panel_ScrollBox = new ThxPanel(this);
  Panel_ScrollBox->SetParent(Panel_Main);
  Panel_ScrollBox->SetBevelOuter(bvNone);
  Panel_ScrollBox->SetBorderStyleEx(sbsEdit);
  Panel_ScrollBox->SetAlign(alClient);
  ScrollBox_Properties = new ThxScrollBox(this);
  ScrollBox_Properties->SetParent(Panel_ScrollBox);
  ScrollBox_Properties->SetAlign(alClient);
  // When the scroll box changes size, the splitter panel is fitted again so that it still fills
  // the visible area.
  ScrollBox_Properties->OnResize = [this](ThxControl*) { FitRows(); };
  SplitterPanel_Properties = new ThxSplitterPanel(this);
  SplitterPanel_Properties->SetParent(ScrollBox_Properties);
  SplitterPanel_Properties->SetSplitterLayout(slHorizontal);
  SplitterPanel_Properties->SetSplitterColor(0xAAAAAA);
  SplitterPanel_Properties->SetAlign(alTop);
  SplitterItem_Properties = new ThxSplitterItem(SplitterPanel_Properties);
  SplitterItem_Properties->SetParent(SplitterPanel_Properties);
  SplitterItem_Values = new ThxSplitterItem(SplitterPanel_Properties);
  SplitterItem_Values->SetParent(SplitterPanel_Properties);
  SplitterPanel_Properties->SetPanel1(SplitterItem_Properties);
  SplitterPanel_Properties->SetPanel2(SplitterItem_Values);
  ThemeOnCreate();
}

TFrame_PropertyEditor::~TFrame_PropertyEditor() {
  Destroying();
  // The rows go before the base class is torn down, as each one deletes its own two panels.
  FProperties.clear();
}

void TFrame_PropertyEditor::ClearProperties() {
  FProperties.clear();
  FitRows();
}

// Appends to the rows already shown; to replace them, call ClearProperties first.
void TFrame_PropertyEditor::AddPropertySet(const ThxPropertySet& PropertySet) {
  for (int n = 0;; ++n) {
    char name[16];
    // The precision pads to two digits and lets longer numbers grow: Param00, Param09, Param100.
    // Sixteen characters hold "Param", ten digits and the terminator.
    std::snprintf(name, sizeof name, "Param%0.2d", n);
    const ThxPropertyValue* value = PropertySet.Field(std::u16string(name, name + std::char_traits<char>::length(name)));
    // A field that isn't a nested set ends the list just as a missing one does: with Param00,
    // Param01 and Param03 only two rows are made.
    if (!value || value->FieldType() != dtPropSet) break;
    ThxPropertySet* description = const_cast<ThxPropertyValue*>(value)->GetPropSet();
    if (!description) break;
    FProperties.push_back(std::make_unique<ThxPropertyItem>(this, *description));
  }
  FitRows();
}

void TFrame_PropertyEditor::UpdateValues(const ThxPropertySet& ValueSet) {
  // A value that does not convert for its row is no reason to leave the
  // other rows unset: that row shows its default.
  auto show = [](ThxPropertyItem& Row, const ThxVariant& Value) {
    try {
      Row.SetValue(Value);
    } catch (const std::exception&) {
      Row.SetValue(ThxVariant::Text(Row.DefaultValue));
    }
  };
  for (const auto& row : FProperties) {
    const ThxPropertyValue* value = ValueSet.Field(row->FieldName);
    if (value) {
      ThxVariant v;
      // Conversion can fail in two places, here on reading the stored value and in show on fitting
      // it to the editor; both fall back to the default.
      try {
        v = value->AsVariant();
      } catch (const std::exception&) {
        v = ThxVariant::Text(row->DefaultValue);
      }
      show(*row, v);
    } else {
      show(*row, ThxVariant::Text(row->DefaultValue));
    }
  }
}

void TFrame_PropertyEditor::ChangeScale(int M, int D) {
  TFrame_Base::ChangeScale(M, D);
  // Scaling puts the splitter back in the middle, dropping a position the user had dragged it to.
  SplitterPanel_Properties->SetPercent(0.5f);
}

void TFrame_PropertyEditor::ReportChange(ThxControl* Editor, const ThxVariant& Value) {
  if (!OnChange) return;
  // Draws the editor's new state before the handler runs, so a slow handler doesn't leave the old
  // one on screen.
  Editor->Repaint();
  for (const auto& row : FProperties)
    if (row->Value == Editor->Parent()) {
      OnChange(this, row->FieldName, row->FieldType, Value);
      return;
    }
}

void TFrame_PropertyEditor::FitRows() {
  int bottom = 0;
  // Measuring the name panels is enough, as the value panels share their top and height. Rows
  // ending at 63 in a box 200 high give 200; rows ending at 251 give 251, and the box scrolls.
  for (const auto& row : FProperties) bottom = std::max(bottom, row->Property->Top() + row->Property->Height());
  SplitterPanel_Properties->SetHeight(std::max(bottom, ScrollBox_Properties->ClientRect().Height()));
}

}  // namespace zv

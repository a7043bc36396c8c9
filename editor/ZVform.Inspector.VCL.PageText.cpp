// The inspector's text pages: Text, Font, Outline, Shadow and Bullets. The
// text-section rows go through the text setter; the character and
// paragraph attributes are changed in the editor's selection attributes in
// place, their indeterminate bit cleared, and sent.
#include <QWidget>

#include <algorithm>

#include "HX.AdvEditAttributes.h"
#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.FontCombo.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.RadioButton.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HX.MessageDlg.h"
#include "ZV.EditorFontSize.h"
#include "ZV.Presentations.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVframe.BulletNumberSelector.VCL.h"
#include "ZVframe.BulletSelector.VCL.h"

namespace zv {

namespace {

using B = TaeIndeterminateTextAttribute;
using P = TaeIndeterminateParaAttribute;

// Shortens TForm_Inspector::Place for the builders below. Labels pass nullptr as Name because
// nothing looks them up later; the height of 22 is the default for an input control, and labels
// pass 18.
template <typename T>
T* Put(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width,
       int Height = 22) {
  return TForm_Inspector::Place<T>(Owner, Parent, Name, Left, Top, Width, Height);
}

// Builds one caption-and-combo row at Top. The csDropDownList style rules out free text, so the
// handlers can work from ItemIndex alone; the order of Items is therefore part of the contract
// with the handler of each combo.
ThxComboBox* List(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* Caption,
                  int Top, std::initializer_list<const char16_t*> Items) {
  Put<ThxLabel>(Owner, Parent, nullptr, 8, Top + 3, 108, 18)->SetCaption(Caption);
  auto* combo = Put<ThxComboBox>(Owner, Parent, Name, 120, Top + 2, 160);
  combo->SetStyle(csDropDownList);
  for (const char16_t* item : Items) combo->Items().Add(item);
  return combo;
}

// A borderless panel in its parent's colour that groups the rows depending on a style combo, so
// that they can be enabled or disabled with one SetPanelUsable call or swapped as a tab.
ThxPanel* Detail(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Top) {
  auto* panel = Put<ThxPanel>(Owner, Parent, Name, 0, Top, 360, 200);
  panel->SetBevelOuter(bvNone);
  panel->SetParentColor(true);
  return panel;
}

}  // namespace

// Creates the controls of the five pages and wires their events. Each page restarts top at 8 and
// steps 30 per row. The Update methods use these controls without a null test, so this has to run
// before the first refresh.
void TForm_Inspector::BuildTextPages() {
  // Text.
  int top = 8;
  BuildRows(Panel_Text, InspectorTextRows(), top);
  // 11 is the page number of the Text page; UpdateTextPages passes the same number to
  // RefreshPageThemeButtons, so the two must change together.
  AddThemeButtons(11, Panel_Text, top + 8, {u"Text", u"Text_Margins", u"Text_Format", u"Text_Layout"},
                  u"Button_ApplyText", u"Button_ResetText");

  // Font.
  top = 8;
  Put<ThxLabel>(this, Panel_TextFont, nullptr, 8, top + 3, 108, 18)->SetCaption(u"Font");
  ComboBox_TextFontName = Put<ThxFontCombo>(this, Panel_TextFont, u"ComboBox_TextFontName", 120, top + 2, 200);
  ComboBox_TextFontName->OnSelect = [this](ThxComboBox*) { FontNameSelect(); };
  top += 30;
  Put<ThxLabel>(this, Panel_TextFont, nullptr, 8, top + 3, 108, 18)->SetCaption(u"Size");
  ComboBox_TextSize = Put<ThxComboBox>(this, Panel_TextFont, u"ComboBox_TextSize", 120, top + 2, 80);
  ComboBox_TextSize->SetStyle(csDropDown);
  // A size set by a popup applies at once; typing applies on Enter or when
  // the combo is left.
  ComboBox_TextSize->OnChange = [this](ThxCustomCombo*) {
    if (!ComboBox_TextSize->Focused()) ApplyFontSize();
  };
  ComboBox_TextSize->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState) {
    if (Key != 13) return;
    // Zeroing the key marks Enter as handled, so it gets no further processing after the size is
    // applied.
    Key = 0;
    ApplyFontSize();
  };
  ComboBox_TextSize->OnExit = [this](ThxWinControl*) { FontSizeComboExit(); };
  ComboBox_TextSize->OnDropDown = [this](ThxCustomCombo*) {
    // The popup is supplied by whoever sets OnFontSizeDropDown. It gets ApplyFontSize as a
    // callback, so a picked size takes the same path as a typed one.
    if (OnFontSizeDropDown) OnFontSizeDropDown(this, ComboBox_TextSize, fspmNormal, [this] { ApplyFontSize(); });
  };
  // Starts hidden, 6 pixels right of the normal size combo (120 + 80 + 6). It has no OnChange of
  // its own; its drop-down callback also ends in ApplyFontSize, which reads ComboBox_TextSize.
  ComboBox_AutoTextSize = Put<ThxComboBox>(this, Panel_TextFont, u"ComboBox_AutoTextSize", 206, top + 2, 80);
  ComboBox_AutoTextSize->SetVisible(false);
  ComboBox_AutoTextSize->OnDropDown = [this](ThxCustomCombo*) {
    if (OnFontSizeDropDown) OnFontSizeDropDown(this, ComboBox_AutoTextSize, fspmAutoSize, [this] { ApplyFontSize(); });
  };
  top += 30;
  // The item order is a bit code: bit 0 is bold and bit 1 is italic, so Bold Italic is 3.
  // FontStyleChange decodes it and UpdateTextPages encodes it, so the items cannot be reordered on
  // their own.
  ComboBox_TextFontStyle =
      List(this, Panel_TextFont, u"ComboBox_TextFontStyle", u"Style", top, {u"Regular", u"Bold", u"Italic", u"Bold Italic"});
  ComboBox_TextFontStyle->OnChange = [this](ThxCustomCombo*) { FontStyleChange(ComboBox_TextFontStyle->ItemIndex()); };
  top += 30;
  // The item index is cast straight to TaeParagraphAlignment and back, so the items must keep the
  // order of that enum.
  ComboBox_TextAlignment =
      List(this, Panel_TextFont, u"ComboBox_TextAlignment", u"Alignment", top, {u"Left", u"Center", u"Right"});
  ComboBox_TextAlignment->OnChange = [this](ThxCustomCombo*) { AlignmentChange(ComboBox_TextAlignment->ItemIndex()); };
  top += 30;
  BuildAttributeRows(Panel_TextFont, InspectorFontRows(), top);

  // Outline.
  top = 8;
  // None takes index 0, so the other items are the TaeStrokePosition values shifted up by one.
  ComboBox_TextOutlineStyle = List(this, Panel_TextOutline, u"ComboBox_TextOutlineStyle", u"Style", top,
                                   {u"None", u"Outer", u"Center", u"Inner"});
  ComboBox_TextOutlineStyle->OnChange = [this](ThxCustomCombo*) {
    OutlineStyleChange(ComboBox_TextOutlineStyle->ItemIndex());
  };
  top += 30;
  Panel_TextOutlineInnerDetail = Detail(this, Panel_TextOutline, u"Panel_TextOutlineInnerDetail", top);
  // The rows are placed relative to the detail panel, not the page, so their offset restarts at 0.
  int inner = 0;
  BuildAttributeRows(Panel_TextOutlineInnerDetail, InspectorOutlineRows(), inner);

  // Shadow.
  top = 8;
  ComboBox_TextShadowStyle =
      List(this, Panel_TextShadow, u"ComboBox_TextShadowStyle", u"Style", top, {u"None", u"Enabled"});
  ComboBox_TextShadowStyle->OnChange = [this](ThxCustomCombo*) {
    TextShadowStyleChange(ComboBox_TextShadowStyle->ItemIndex());
  };
  top += 30;
  Panel_TextShadowInnerDetail = Detail(this, Panel_TextShadow, u"Panel_TextShadowInnerDetail", top);
  inner = 0;
  BuildAttributeRows(Panel_TextShadowInnerDetail, InspectorTextShadowRows(), inner);

  // Bullets.
  top = 8;
  ComboBox_TextBulletStyleSelector = List(this, Panel_TextBullets, u"ComboBox_TextBulletStyleSelector", u"Style",
                                          top, {u"None", u"Bullets", u"Numbers"});
  ComboBox_TextBulletStyleSelector->OnChange = [this](ThxCustomCombo*) {
    BulletStyleChange(ComboBox_TextBulletStyleSelector->ItemIndex());
  };
  top += 30;
  TabPanel_TextBulletStyle = Put<ThxTabPanel>(this, Panel_TextBullets, u"TabPanel_TextBulletStyle", 0, top, 360, 64);
  TabPanel_TextBulletStyle->SetBevelOuter(bvNone);
  Panel_TextBulletNone = Detail(this, TabPanel_TextBulletStyle, u"Panel_TextBulletNone", 0);
  Panel_TextBulletBullets = Detail(this, TabPanel_TextBulletStyle, u"Panel_TextBulletBullets", 0);
  Panel_TextBulletNumbering = Detail(this, TabPanel_TextBulletStyle, u"Panel_TextBulletNumbering", 0);
  // The tags repeat the item order of the style selector: 0 None, 1 Bullets, 2 Numbers.
  // UpdateBulletsPage picks the tab by that item index.
  Panel_TextBulletNone->Tag = 0;
  Panel_TextBulletBullets->Tag = 1;
  Panel_TextBulletNumbering->Tag = 2;
  Put<ThxLabel>(this, Panel_TextBulletBullets, nullptr, 8, 3, 108, 18)->SetCaption(u"Bullet");
  CustomCombo_TextBullet = Put<ThxCustomCombo>(this, Panel_TextBulletBullets, u"CustomCombo_TextBullet", 120, 2, 120);
  CustomCombo_TextBullet->OnDropDown = [this](ThxCustomCombo*) {
    // The picker lives for one drop-down only. It is deleted as soon as ShowPopup returns, so
    // nothing may keep a pointer to it; the text it reports has to be used inside OnSelect.
    auto* picker = new TFrame_BulletSelector(this);
    picker->OnSelect = [this](ThxComponent*, int ID, const std::u16string& Text) {
      // The picker's "none" entry changes nothing here; bullets are removed through the None item
      // of the style selector.
      if (ID != kPickerNoneID) BulletPicked(Text);
    };
    ShowPopup(picker, CustomCombo_TextBullet);
    delete picker;
  };
  Put<ThxLabel>(this, Panel_TextBulletBullets, nullptr, 8, 33, 108, 18)->SetCaption(u"Bullet Text");
  Edit_BulletText = Put<ThxEdit>(this, Panel_TextBulletBullets, u"Edit_BulletText", 120, 32, 120);
  Edit_BulletText->OnChange = [this](ThxEdit*) { BulletTextTyped(); };
  Put<ThxLabel>(this, Panel_TextBulletNumbering, nullptr, 8, 3, 108, 18)->SetCaption(u"Numbering");
  CustomCombo_TextBulletNumber =
      Put<ThxCustomCombo>(this, Panel_TextBulletNumbering, u"CustomCombo_TextBulletNumber", 120, 2, 200);
  CustomCombo_TextBulletNumber->OnDropDown = [this](ThxCustomCombo*) {
    auto* picker = new TFrame_BulletNumberSelector(this);
    // ID is a picker index, not a bullet type; NumberingPicked does the conversion.
    picker->OnSelect = [this](ThxComponent*, int ID) {
      if (ID != kPickerNoneID) NumberingPicked(ID);
    };
    ShowPopup(picker, CustomCombo_TextBulletNumber);
    delete picker;
  };
  top += 70;
  Put<ThxLabel>(this, Panel_TextBullets, nullptr, 8, top + 3, 108, 18)->SetCaption(u"Indent Level");
  SpinEdit_TextIndentLevel = Put<ThxSpinEdit>(this, Panel_TextBullets, u"SpinEdit_TextIndentLevel", 120, top + 2, 64);
  SpinEdit_TextIndentLevel->SetMinValue(0);
  SpinEdit_TextIndentLevel->SetMaxValue(8);
  SpinEdit_TextIndentLevel->OnChange = [this](ThxComponent*) {
    // UpdateBulletsPage blanks the field when the level is mixed or not available. An empty text
    // is no level, so it must not reach IndentLevelChange as a number.
    if (!Trim(SpinEdit_TextIndentLevel->Text()).empty()) IndentLevelChange(SpinEdit_TextIndentLevel->Value());
  };

  // The four "Reset Styles" buttons.
  const std::pair<ThxPanel*, const char16_t*> resets[] = {{Panel_TextFont, u"Button_ResetTextStyles1"},
                                                          {Panel_TextOutline, u"Button_ResetTextStyles2"},
                                                          {Panel_TextShadow, u"Button_ResetTextStyles3"},
                                                          {Panel_TextBullets, u"Button_ResetTextStyles4"}};
  // The count must match both the resets table and the Button_ResetTextStyles array. All four
  // buttons do the same thing, whichever page they stand on.
  for (size_t i = 0; i < 4; ++i) {
    Button_ResetTextStyles[i] = Put<ThxButton>(this, resets[i].first, resets[i].second, 8, 400, 110);
    Button_ResetTextStyles[i]->SetCaption(u"Reset Styles");
    Button_ResetTextStyles[i]->OnClick = [this](ThxComponent*) { ResetStylesClick(); };
  }
}

// ---- Refresh -------------------------------------------------------------------------

void TForm_Inspector::UpdateTextPages(ThxPropertySet* StyleProperties, TaeTextAttributes* SelTextAttrib,
                                      TaeParagraphAttributes* SelParaAttrib) {
  // The pages are usable only if the selection's style set has a Text section with a Visible
  // field. A null set gives false, and the later direct uses of StyleProperties rely on that.
  const bool enabled = StyleProperties && StyleProperties->Contains(u"Text", u"Visible");
  for (ThxPanel* page : {Panel_Text, Panel_TextFont, Panel_TextOutline, Panel_TextShadow})
    SetPanelUsable(page, enabled);
  RefreshPageThemeButtons(11);
  ThxPresentation* p = CurrentPresentation();
  const bool theme = p && p->IsThemeEdit();
  // In theme editing, level is a bit mask that is compared with the mask in $set_level$.
  const int level = SelectedLevel();
  const int set = StyleProperties ? StyleProperties->Field(u"Text_Styles", u"$set_level$", dtByte, true)->AsInteger() : 0;
  for (ThxButton* button : Button_ResetTextStyles) {
    button->SetCaption(theme ? u"Undo Changes" : u"Reset Styles");
    // While a theme is edited, the button needs a nonzero level whose bits are all in the set
    // mask. With set 6 and level 2, 6 & 2 is 2 and the button is on; with set 2 and level 4 the
    // result is 0 and it is off. Otherwise an open presentation is enough.
    button->SetEnabled(theme ? level != 0 && (set & level) == level : p != nullptr);
  }

  // Text-section rows, then the rules the table alone cannot say.
  RefreshRows(InspectorTextRows(), enabled);
  // The casts are unchecked: the row table must create a check box or radio button, as cast here,
  // under each of these names.
  auto* all = static_cast<ThxCheckBox*>(ControlsOf(u"CheckBoxTextCapitalizeWords")->Main);
  auto* first = static_cast<ThxCheckBox*>(ControlsOf(u"CheckBoxTextCapitalizeFirstWord")->Main);
  // Capitalizing all words already covers the first one, so the second box is switched off and
  // cleared while the first is checked. A mixed state in the first box leaves the second
  // available.
  first->SetEnabled(enabled && all->State() != cbChecked);
  if (!first->Enabled()) first->SetStateNoChange(cbUnchecked);
  auto* none = static_cast<ThxRadioButton*>(ControlsOf(u"RadioButton_TextAutoSizeNone")->Main);
  auto* fit = static_cast<ThxRadioButton*>(ControlsOf(u"RadioButton_TextAutoSizeText")->Main);
  const bool autoShown = enabled && StyleCommon(*StyleProperties, u"Text_Format", u"Auto_Size");
  // The value is read only when the selection agrees on it; -1 stands for "nothing to show".
  const int64_t autoSize = autoShown ? StyleValue(*StyleProperties, u"Text_Format", u"Auto_Size", {}).ToInt64() : -1;
  // Value 2 has no button of its own: both stay clear.
  fit->SetCheckedNoChange(autoShown && autoSize == 1);
  // Anything but 1 and 2 counts as no auto size: 0 checks this button, 1 checks the other one, and
  // 2 checks neither.
  none->SetCheckedNoChange(autoShown && autoSize != 1 && autoSize != 2);
  auto* normalize = static_cast<ThxCheckBox*>(ControlsOf(u"CheckBox_NormalizeText")->Main);
  // Reads the button state set just above, so it must stay after it: normalizing is offered only
  // with text auto size.
  normalize->SetEnabled(enabled && fit->Checked());
  if (!normalize->Enabled()) normalize->SetStateNoChange(cbUnchecked);

  // Attributes.
  TaeTextAttributes* text = SelTextAttrib;
  // With no text attributes, every bit counts as indeterminate. That makes !bit(...) double as the
  // null test for the text-> calls below; keep it in front of them.
  auto bit = [&](B Bit) { return !text || text->IndeterminateAttributes().Contains(Bit); };
  ComboBox_TextFontName->SetTextNoChange(enabled && !bit(B::iaFont) ? text->Font() : u"");
  if (OnUpdateComboBoxFontSize) OnUpdateComboBoxFontSize(this, enabled, ComboBox_TextSize, ComboBox_AutoTextSize);
  // Must follow the callback, which may rewrite the combo. The saved text is what
  // FontSizeComboExit compares with and falls back to.
  FSavFontSize = ComboBox_TextSize->Text();
  const bool paraShown = enabled && SelParaAttrib &&
                         !SelParaAttrib->IndeterminateAttributes().Contains(P::iaAlignment);
  // Index -1 leaves the combo blank, which is how a mixed alignment is shown.
  ComboBox_TextAlignment->SetItemIndex(paraShown ? static_cast<int>(SelParaAttrib->Alignment()) : -1);
  // Both bits must be known before a style is shown. Italic without bold gives 0 + 2 = 2, the
  // Italic item; if only one of the two is mixed, the combo is still blank.
  ComboBox_TextFontStyle->SetItemIndex(enabled && !bit(B::iaBold) && !bit(B::iaItalic)
                                           ? (text->IsBold() ? 1 : 0) + (text->IsItalic() ? 2 : 0)
                                           : -1);
  RefreshAttributeRows(InspectorFontRows(), enabled);

  // A stroked text with position value 1 shows item 2, as item 0 is None. Mixed stroke or mixed
  // position both give -1.
  ComboBox_TextOutlineStyle->SetItemIndex(
      !enabled || bit(B::iaStroke) || bit(B::iaStrokePosition)
          ? -1
          : text->IsStroked() ? static_cast<int>(text->StrokePosition()) + 1 : 0);
  // Only a definite None disables the details. A mixed style is -1, not 0, so its rows stay
  // usable.
  const bool outline = enabled && ComboBox_TextOutlineStyle->ItemIndex() != 0;
  SetPanelUsable(Panel_TextOutlineInnerDetail, outline);
  RefreshAttributeRows(InspectorOutlineRows(), outline);

  ComboBox_TextShadowStyle->SetItemIndex(!enabled || bit(B::iaShadow) ? -1 : text->IsShadowed() ? 1 : 0);
  // As with the outline, a mixed shadow (-1) keeps the detail rows usable and only None turns them
  // off.
  const bool shadow = enabled && ComboBox_TextShadowStyle->ItemIndex() != 0;
  SetPanelUsable(Panel_TextShadowInnerDetail, shadow);
  RefreshAttributeRows(InspectorTextShadowRows(), shadow);
}

// Shows the bullet state of the selected paragraphs. It needs only the paragraph attributes, which
// may be null; the text attributes are part of the signature but not used. ApplyBullets relies on
// the enabled state that this method gives the indent level edit.
void TForm_Inspector::UpdateBulletsPage(ThxPropertySet* StyleProperties, TaeTextAttributes*,
                                        TaeParagraphAttributes* SelParaAttrib) {
  const bool enabled = StyleProperties && StyleProperties->Contains(u"Text", u"Visible");
  SetPanelUsable(Panel_TextBullets, enabled);
  // The level can be edited if it can move in at least one direction. The test of enabled comes
  // first because it also guards StyleProperties against null.
  const bool canLevel =
      enabled && (StyleProperties->Field(u"Flags", u"CanListLevelDec", dtBoolean, true)->AsBoolean() ||
                  StyleProperties->Field(u"Flags", u"CanListLevelInc", dtBoolean, true)->AsBoolean());
  SpinEdit_TextIndentLevel->SetEnabled(canLevel);
  // An empty set here does not mean "known": without paragraph attributes there is no value at
  // all, so each test below also checks SelParaAttrib.
  const TaeIndeterminateParaAttributes bits =
      SelParaAttrib ? SelParaAttrib->IndeterminateAttributes() : TaeIndeterminateParaAttributes{};
  if (canLevel && SelParaAttrib && !bits.Contains(P::iaParagraphListLevel))
    SpinEdit_TextIndentLevel->SetValueNoChange(SelParaAttrib->ListLevel());
  else
    SpinEdit_TextIndentLevel->SetTextNoChange(u"");
  ThxPresentation* p = CurrentPresentation();
  SpinEdit_TextIndentLevel->SetEditorEnabled(!(p && p->IsThemeEdit()));

  const bool typeShown = enabled && SelParaAttrib && !bits.Contains(P::iaParagraphListBulletType);
  const TaeListBulletType type = typeShown ? SelParaAttrib->ListBulletType() : TaeListBulletType::lbtNone;
  // Every numbering type shares the Numbers item, so values above 2 are cut to 2: type value 5
  // shows item 2. An unknown or mixed type gives -1.
  const int item = typeShown ? std::min(static_cast<int>(type), 2) : -1;
  ComboBox_TextBulletStyleSelector->SetItemIndex(item);
  // A mixed type has no tab of its own, so -1 is raised to 0 and the empty None panel is shown.
  TabPanel_TextBulletStyle->SetActiveTab(std::max(item, 0));
  const bool bullet = typeShown && type == TaeListBulletType::lbtBullet;
  // Set through the NoChange setter because OnChange of this edit runs BulletTextTyped, which
  // would turn a mere refresh into a change of the paragraphs.
  Edit_BulletText->SetTextNoChange(bullet ? SelParaAttrib->BulletText() : u"");
  CustomCombo_TextBullet->SetTextNoChange(bullet ? BulletComboText(SelParaAttrib->BulletText()) : u"");
  CustomCombo_TextBulletNumber->SetTextNoChange(typeShown ? NumberingComboSample(type) : u"");
}

// ---- Attribute changes -----------------------------------------------------------------

void TForm_Inspector::FontNameSelect() {
  // The attributes are null when there is no text to change. The change handlers below start with
  // the same kind of test.
  if (!FSelTextAttrib) return;
  RunChange(true, u"Font Name", u"Font Name", [&] {
    // The order matters: the attributes take the new value first, then the value is read back from
    // them and sent.
    FSelTextAttrib->SetFont(ComboBox_TextFontName->SelectedFontName());
    ClearIndeterminate(*FSelTextAttrib, B::iaFont);
    SetTextAttribute(TaeAttributeVar::avFont, ThxVariant::Text(FSelTextAttrib->Font()), nullptr);
  });
}

// Applies the size in ComboBox_TextSize. Text that is not a valid size is ignored without a
// message, as this also runs on Enter and from popups; the warning belongs to FontSizeComboExit.
void TForm_Inspector::ApplyFontSize() {
  const std::optional<double> size = ReadTypedFontSize(ComboBox_TextSize->Text());
  if (!size || !FSelTextAttrib) return;
  RunChange(false, u"Font Size", u"Font Size", [&] {
    FSelTextAttrib->SetSize(static_cast<float>(*size));
    ClearIndeterminate(*FSelTextAttrib, B::iaSize);
    // Remembering the applied text keeps it from being applied twice: after typing 18 and pressing
    // Enter, leaving the combo finds 18 equal to the saved text and does nothing.
    FSavFontSize = ComboBox_TextSize->Text();
    // Sends the size as held by the attributes, that is after the narrowing to float, so the model
    // and the inspector hold the same number.
    SetTextAttribute(TaeAttributeVar::avSize, ThxVariant::Double(FSelTextAttrib->Size()), nullptr);
  });
}

void TForm_Inspector::FontSizeComboExit() {
  const std::u16string text = Trim(ComboBox_TextSize->Text());
  // A blank combo that was blank before is a size that was never shown, for instance a mixed one.
  // Leaving it untouched is no error.
  if (text.empty() && FSavFontSize.empty()) return;
  if (!ReadTypedFontSize(text)) {
    ThxMessageDlg::hxMessageDlg(u"This is not a valid number!", mtWarning, {mbOK}, 0, mrOk);
    // Goes back to the last shown or applied size, so the rejected text does not stay in the
    // combo.
    ComboBox_TextSize->SetTextNoChange(FSavFontSize);
    return;
  }
  if (text != FSavFontSize) ApplyFontSize();
}

// Commits a size that was typed but not yet confirmed, by running the same steps as leaving the
// combo. Without the size combo or without focus in it, nothing happens.
void TForm_Inspector::TakePendingEdit() {
  const QWidget* focus = Widget()->focusWidget();
  const QWidget* combo = ComboBox_TextSize ? ComboBox_TextSize->Widget() : nullptr;
  // The focus may sit on an inner widget of the combo, such as its line edit, so descendants count
  // as well.
  if (focus && combo && (focus == combo || combo->isAncestorOf(focus))) FontSizeComboExit();
}

void TForm_Inspector::FontStyleChange(int Index) {
  if (Index < 0 || !FSelTextAttrib) return;
  // Holds the controller's update open over the whole method, so bold and italic go out as one
  // update instead of two.
  ThxScopedUpdate update(FShowController);
  ClearIndeterminate(*FSelTextAttrib, B::iaBold);
  ClearIndeterminate(*FSelTextAttrib, B::iaItalic);
  // The change is named after the chosen item, such as "Bold Italic".
  const std::u16string caption = ComboBox_TextFontStyle->Items().Get(Index);
  RunChange(true, caption, caption, [&] {
    // Index 2 gives bold false and italic true. Both attributes are always sent, so choosing
    // Italic also removes an existing bold.
    const bool bold = Index & 1, italic = Index & 2;
    FSelTextAttrib->SetBold(bold);
    FSelTextAttrib->SetItalic(italic);
    SetTextAttribute(TaeAttributeVar::avBold, ThxVariant::Bool(bold), nullptr, false);
    SetTextAttribute(TaeAttributeVar::avItalic, ThxVariant::Bool(italic), nullptr, false);
  });
}

void TForm_Inspector::AlignmentChange(int Index) {
  if (Index < 0 || !FSelParaAttrib) return;
  RunChange(true, u"Text Alignment", u"Text Alignment", [&] {
    FSelParaAttrib->SetAlignment(static_cast<TaeParagraphAlignment>(Index));
    // The set is changed in a local copy and has to be written back; excluding the bit alone would
    // leave the attributes as they were.
    TaeIndeterminateParaAttributes bits = FSelParaAttrib->IndeterminateAttributes();
    bits.Exclude(P::iaAlignment);
    FSelParaAttrib->SetIndeterminateAttributes(bits);
    SetTextAttribute(TaeAttributeVar::avParaAlignment, ThxVariant::Byte(static_cast<uint8_t>(Index)), nullptr);
  });
}

void TForm_Inspector::OutlineStyleChange(int Index) {
  if (Index < 0 || !FSelTextAttrib) return;
  RunChange(true, u"Text Outline Style", u"Text Outline Style", [&] {
    if (Index != 0) {
      FSelTextAttrib->SetStroke(true);
      // Undoes the shift caused by the None item: Inner is index 3 and becomes position 2.
      FSelTextAttrib->SetStrokePosition(static_cast<TaeStrokePosition>(Index - 1));
      ClearIndeterminate(*FSelTextAttrib, B::iaStrokePosition);
    } else {
      FSelTextAttrib->SetStroke(false);
    }
    ClearIndeterminate(*FSelTextAttrib, B::iaStroke);
    ThxPresentation* p = CurrentPresentation();
    // The lock and the two updates cover both sends below. They are released in reverse order when
    // the lambda ends: presentation update, controller update, then the model lock.
    ThxScopedModelLock<ThxPresentation> lock(p);
    ThxScopedUpdate controller(FShowController);
    ThxScopedUpdate presentation(p);
    SetTextAttribute(TaeAttributeVar::avStrokePosition,
                     ThxVariant::Byte(static_cast<uint8_t>(FSelTextAttrib->StrokePosition())), nullptr, false);
    SetTextAttribute(TaeAttributeVar::avStroke, ThxVariant::Bool(Index != 0), nullptr, false);
  });
}

void TForm_Inspector::TextShadowStyleChange(int Index) {
  if (Index < 0 || !FSelTextAttrib) return;
  RunChange(true, u"Text Shadow Style", u"Text Shadow Style", [&] {
    // Only the on/off flag changes here; the detail values of the shadow stay as they are.
    FSelTextAttrib->SetShadow(Index != 0);
    ClearIndeterminate(*FSelTextAttrib, B::iaShadow);
    SetTextAttribute(TaeAttributeVar::avShadow, ThxVariant::Bool(Index != 0), nullptr);
  });
}

void TForm_Inspector::ResetStylesClick() {
  RunChange(true, u"Reset Text Styles", u"Reset Text Styles", [&] {
    // The AllSelected flag of the style set chooses the argument of the reset: 2 when it is true,
    // 0 when it is false or there is no style set.
    const bool all = FStyleProperties && FStyleProperties->Field(u"Flags", u"AllSelected", dtBoolean, true)->AsBoolean();
    SetTextAttribute(TaeAttributeVar::avEverything, ThxVariant::Byte(all ? 2 : 0), nullptr);
  });
}

// ---- Bullets -------------------------------------------------------------------------

void TForm_Inspector::ApplyBullets() {
  // Common last step of the bullet changes: callers edit FSelParaAttrib and clear its bits first,
  // then this sends type, text and, if allowed, level under one controller update. It opens no
  // change itself, so it must be called inside RunChange.
  if (!FSelParaAttrib) return;
  ThxScopedUpdate update(FShowController);
  RefreshPage(15);
  SetTextAttribute(TaeAttributeVar::avParaBulletType,
                   ThxVariant::Byte(static_cast<uint8_t>(FSelParaAttrib->ListBulletType())), nullptr, false);
  SetTextAttribute(TaeAttributeVar::avParaBulletText, ThxVariant::Text(FSelParaAttrib->BulletText()), nullptr, false);
  // The level is sent only while its edit is enabled, which UpdateBulletsPage ties to the
  // CanListLevelDec and CanListLevelInc flags.
  if (SpinEdit_TextIndentLevel->Enabled())
    SetTextAttribute(TaeAttributeVar::avParaListLevel, ThxVariant::Int(FSelParaAttrib->ListLevel()), nullptr, false);
}

namespace {

// Marks several paragraph attributes as known with a single write of the set; bits that are not
// named keep their state.
void ClearParaBits(TaeParagraphAttributes& Para, std::initializer_list<P> Bits) {
  TaeIndeterminateParaAttributes bits = Para.IndeterminateAttributes();
  for (P bit : Bits) bits.Exclude(bit);
  Para.SetIndeterminateAttributes(bits);
}

}  // namespace

// Turns the selected paragraphs into a bullet list with the given text. Also used by
// BulletStyleChange to start a list with the default bullet.
void TForm_Inspector::BulletPicked(const std::u16string& BulletText) {
  if (!FSelParaAttrib) return;
  RunChange(true, u"Bullet", u"Bullet", [&] {
    FSelParaAttrib->SetListBulletType(TaeListBulletType::lbtBullet);
    FSelParaAttrib->SetBulletText(BulletText);
    ClearParaBits(*FSelParaAttrib, {P::iaParagraphListBulletType, P::iaParagraphBulletText});
    // A negative level means the paragraph is in no list yet; a new list starts at level 0.
    // Existing levels are kept.
    if (FSelParaAttrib->ListLevel() < 0) FSelParaAttrib->SetListLevel(0);
    ApplyBullets();
  });
}

// Typing a bullet text also switches the type to a bullet, so numbered or mixed paragraphs become
// bulleted with the first keystroke.
void TForm_Inspector::BulletTextTyped() {
  if (!FSelParaAttrib) return;
  RunChange(true, u"Bullet Text", u"Bullet Text", [&] {
    FSelParaAttrib->SetListBulletType(TaeListBulletType::lbtBullet);
    // Read before ApplyBullets, whose page refresh can write to this edit again.
    FSelParaAttrib->SetBulletText(Edit_BulletText->Text());
    ClearParaBits(*FSelParaAttrib, {P::iaParagraphListBulletType, P::iaParagraphBulletText});
    ApplyBullets();
  });
}

void TForm_Inspector::NumberingPicked(int Index) {
  // The type is Index + 1 and must stay below kListBulletTypeCount, so the last valid index is the
  // count minus 2. Out-of-range and "none" picks are dropped before a change is opened.
  if (!FSelParaAttrib || Index <= kPickerNoneID || Index + 1 >= kListBulletTypeCount) return;
  RunChange(true, u"Numbering", u"Numbering", [&] {
    // Type values 0 and 1 are no list and plain bullet, so picker index 1 gives value 2, the first
    // numbering.
    FSelParaAttrib->SetListBulletType(static_cast<TaeListBulletType>(Index + 1));
    ClearParaBits(*FSelParaAttrib, {P::iaParagraphListBulletType});
    if (FSelParaAttrib->ListLevel() < 0) FSelParaAttrib->SetListLevel(0);
    ApplyBullets();
  });
}

// Handles the style selector. It keeps what the paragraphs already have if it fits the chosen
// style and otherwise falls back to a default; BulletPicked and NumberingPicked open their own
// change, so they are called outside RunChange.
void TForm_Inspector::BulletStyleChange(int Index) {
  if (!FSelParaAttrib || Index < 0) return;
  const TaeListBulletType type = FSelParaAttrib->ListBulletType();
  if (Index == 1) {
    // A complete bullet, with text and a list level, is sent again unchanged. If any part is
    // missing, the default bullet is used instead.
    if (type == TaeListBulletType::lbtBullet && !FSelParaAttrib->BulletText().empty() &&
        FSelParaAttrib->ListLevel() != -1)
      RunChange(true, u"Bullet Style", u"Bullet Style", [&] { ApplyBullets(); });
    else
      BulletPicked(kDefaultBullet);
  } else if (Index == 2) {
    // Coming from no list or a bullet, numbering starts with picker index 1; an existing numbering
    // type is kept.
    if (type == TaeListBulletType::lbtNone || type == TaeListBulletType::lbtBullet)
      NumberingPicked(1);
    else
      RunChange(true, u"Bullet Style", u"Bullet Style", [&] { ApplyBullets(); });
  } else {
    RunChange(true, u"Bullet Style", u"Bullet Style", [&] {
      // Only the type is reset. While these attributes stand, choosing Bullets again finds lbtNone
      // and so takes the default bullet, not the earlier text.
      FSelParaAttrib->SetListBulletType(TaeListBulletType::lbtNone);
      ClearParaBits(*FSelParaAttrib, {P::iaParagraphListBulletType});
      ApplyBullets();
    });
  }
}

// Changes the level alone, without ApplyBullets, so the bullet type and text of the paragraphs are
// not sent.
void TForm_Inspector::IndentLevelChange(int Level) {
  if (!FSelParaAttrib) return;
  RunChange(true, u"Indent Level", u"Indent Level", [&] {
    FSelParaAttrib->SetListLevel(Level);
    ClearParaBits(*FSelParaAttrib, {P::iaParagraphListLevel});
    SetTextAttribute(TaeAttributeVar::avParaListLevel, ThxVariant::Int(Level), nullptr);
  });
}

}  // namespace zv

/*
 * Edits one token item in place. Init keeps a pointer to the caller's item, loads the controls
 * from it and lays out the rows its type needs; a change of type or format lays them out again.
 * The item is written in Button_OKClick, after the name check, so Cancel leaves it unchanged. The
 * order of the entries in the type and starting point lists must match their enumerations, because
 * list indexes are cast straight to those types.
 */
#include "ZVform.TokenEdit.VCL.h"

#include <QWidget>
#include <array>

#include "HX.DateTime.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TimeEdit.VCL.h"
#include "ZV.PaneRows.h"
#include "ZV.TokenData.h"

namespace zv {

namespace {

std::function<void(TForm_TokenEdit&)> g_showHook;

constexpr int kFormWidth = 340;
constexpr int kRowHeight = 30;
constexpr int kLabelWidth = 100;
constexpr int kFieldLeft = 110;
constexpr int kFieldWidth = 210;

const char16_t* const kCustomFormat = u"custom";

template <class T>
T* Place(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Left, int Top, int Width, int Height) {
  return PlacePaneChild<T>(Owner, Parent, Name, Left, Top, Width, Height);
}

// Puts the list in the field column, which runs from 110 to 320 (110 + 210) in a form 340 wide.
ThxComboBox* ListCombo(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, int Top,
                       const std::vector<std::u16string>& Items) {
  return PlacePaneListCombo(Owner, Parent, Name, kFieldLeft, Top, kFieldWidth, Items);
}

// One option row: a panel across the form holding a caption at the left.
ThxPanel* OptionRow(ThxComponent* Owner, ThxWinControl* Parent, const char16_t* Name, const char16_t* LabelName,
                    const char16_t* Caption) {
  // Every row is created at top 0; UpdateLayout gives the visible ones their real position.
  auto* panel = Place<ThxPanel>(Owner, Parent, Name, 0, 0, kFormWidth, kRowHeight);
  panel->SetBevelOuter(bvNone);
  // A null LabelName makes a row without a label, as for the overrun row, whose check box has its
  // own caption.
  if (LabelName) {
    auto* label = Place<ThxLabel>(Owner, panel, LabelName, 8, 6, kLabelWidth, 18);
    label->SetCaption(Caption);
  }
  return panel;
}

// Turns "nothing selected" (-1) into the first entry and leaves other indexes alone, so the result
// can be used for a lookup or a cast.
int FirstOr(int Index) { return Index < 0 ? 0 : Index; }

// The item exactly equal to S (the list's own IndexOf ignores case, and
// "hh:nn" and "HH:NN" are different formats), or -1.
int ExactIndex(ThxComboBox& Combo, const std::u16string& S) {
  const auto& items = Combo.Items().Strings();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == S) return static_cast<int>(i);
  return -1;
}

}  // namespace

void SetTokenEditShowHook(std::function<void(TForm_TokenEdit&)> Hook) { g_showHook = std::move(Hook); }

TForm_TokenEdit::TForm_TokenEdit(ThxComponent* AOwner) : ThxForm(AOwner, false) {
  SetName(u"Form_TokenEdit");
  Widget()->setWindowTitle(QStringLiteral("Add/Edit Token"));
  SetBounds(0, 0, kFormWidth, 300);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, kFormWidth, u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);

  Panel_OptionsTop = Place<ThxPanel>(this, Panel_Main, u"Panel_OptionsTop", 0, 0, kFormWidth, 2 * kRowHeight);
  Panel_OptionsTop->SetBevelOuter(bvNone);
  Label_Type = Place<ThxLabel>(this, Panel_OptionsTop, u"Label_Type", 8, 6, kLabelWidth, 18);
  Label_Type->SetCaption(u"Type");
  // The index is used as the ThxTokenType value in both directions, so entries may be added or
  // moved only together with the enumeration.
  ComboBox_Type = ListCombo(this, Panel_OptionsTop, u"ComboBox_Type", 3,
                            {u"Text", u"Clock", u"Countdown to Service Start", u"Countdown to Service End",
                             u"Countdown to Service Start/End", u"Countdown to Specific Time", u"Countdown Timer"});
  Label_Name = Place<ThxLabel>(this, Panel_OptionsTop, u"Label_Name", 8, kRowHeight + 6, kLabelWidth, 18);
  Label_Name->SetCaption(u"Name");
  Edit_Name = Place<ThxEdit>(this, Panel_OptionsTop, u"Edit_Name", kFieldLeft, kRowHeight + 3, kFieldWidth, 24);

  Panel_Format = OptionRow(this, Panel_Main, u"Panel_Format", u"Label_Format", u"Format");
  ComboBox_Format = ListCombo(this, Panel_Format, u"ComboBox_Format", 3,
                              {u"hh:nn", u"hh:nn:ss ", u"hh:nn am/pm", u"hh:nn:ss am/pm", u"HH:NN", u"HH:NN:SS",
                               kCustomFormat});
  Panel_CountDownFormat = OptionRow(this, Panel_Main, u"Panel_CountDownFormat", u"Label_CountDownFormat", u"Format");
  ComboBox_CountDownFormat =
      ListCombo(this, Panel_CountDownFormat, u"ComboBox_CountDownFormat", 3, {u"nn:ss", u"hh:nn ", u"hh:nn:ss"});
  Panel_CustomFormat = OptionRow(this, Panel_Main, u"Panel_CustomFormat", u"Label_CustomFormat", u"Custom Format");
  Edit_CustomFormat = Place<ThxEdit>(this, Panel_CustomFormat, u"Edit_CustomFormat", kFieldLeft, 3, kFieldWidth, 24);
  Panel_StartingPoint = OptionRow(this, Panel_Main, u"Panel_StartingPoint", u"Label_StartingPoint", u"Start with");
  ComboBox_StartingPoint =
      ListCombo(this, Panel_StartingPoint, u"ComboBox_StartingPoint", 3, {u"Presentation", u"Slide", u"Element"});
  Panel_Time = OptionRow(this, Panel_Main, u"Panel_Time", u"Label_Time", u"Time");
  TimeEdit = Place<ThxTimeEdit>(this, Panel_Time, u"TimeEdit", kFieldLeft, 3, 120, 24);
  TimeEdit->SetFields(TimeEditFieldSet({tefHours, tefMinutes, tefSeconds}));
  Panel_AllowOverrun = OptionRow(this, Panel_Main, u"Panel_AllowOverrun", nullptr, nullptr);
  CheckBox_AllowOverrun =
      Place<ThxCheckBox>(this, Panel_AllowOverrun, u"CheckBox_AllowOverrun", kFieldLeft, 5, kFieldWidth, 20);
  CheckBox_AllowOverrun->SetCaption(u"Allow Overrun");

  Panel_Buttons = Place<ThxPanel>(this, Panel_Main, u"Panel_Buttons", 0, 0, kFormWidth, 36);
  Panel_Buttons->SetBevelOuter(bvNone);
  Button_Close = Place<ThxButton>(this, Panel_Buttons, u"Button_Close", kFormWidth - 88, 4, 80, 28);
  Button_Close->SetCaption(u"Cancel");
  Button_Close->SetModalResult(mrCancel);
  Button_OK = Place<ThxButton>(this, Panel_Buttons, u"Button_OK", kFormWidth - 176, 4, 80, 28);
  Button_OK->SetCaption(u"OK");
  Button_OK->SetDefault(true);
  // No modal result of its own: an empty name keeps the dialog open.
  Button_OK->OnClick = [this](ThxComponent*) {
    if (Button_OKClick()) SetModalResult(mrOk);
  };

  // The type decides which rows are shown, and choosing "custom" as the clock format adds the row
  // for the custom text.
  for (ThxComboBox* combo : {ComboBox_Type, ComboBox_Format, ComboBox_CountDownFormat})
    combo->OnChange = [this](ThxCustomCombo*) { UpdateLayout(); };
  InitTheme();
}

TForm_TokenEdit::~TForm_TokenEdit() = default;

// Calls may nest, and only the outermost pair switches painting. Init raises the count to 1 and
// UpdateLayout to 2; UpdateLayout's unlock brings it back to 1 with painting still off, and Init's
// unlock reaches 0 and repaints once.
void TForm_TokenEdit::LockPaint() {
  if (FLockCount++ == 0) Panel_Main->Widget()->setUpdatesEnabled(false);
}

void TForm_TokenEdit::UnlockPaint() {
  // An unlock without a matching lock is ignored, so the count cannot go below zero.
  if (FLockCount == 0 || --FLockCount > 0) return;
  Panel_Main->Widget()->setUpdatesEnabled(true);
  Panel_Main->Widget()->update();
}

void TForm_TokenEdit::Init(ThxTokenItem& TokenItem, bool ShowStartingPoint) {
  // The item is not copied. It must outlive the dialog, since OK writes through this pointer.
  FTokenItem = &TokenItem;
  FShowStartingPoint = ShowStartingPoint;
  HandleNeeded();
  LockPaint();
  LoadControls();
  // Called after LoadControls because the layout is worked out from the type and format lists, not
  // from the token.
  UpdateLayout();
  UnlockPaint();
}

void TForm_TokenEdit::LoadControls() {
  const ThxTokenItem& token = *FTokenItem;
  Edit_Name->SetTextNoChange(token.Name);
  ComboBox_Type->SetItemIndex(token.TokenType);
  const std::u16string format = token.Format();
  Edit_CustomFormat->SetTextNoChange(u"");
  if (token.TokenType == ttClock) {
    // An empty clock format opens at the first entry. One that is not in the list gives -1 and is
    // shown as "custom" with its text in the custom field.
    const int index = format.empty() ? 0 : ExactIndex(*ComboBox_Format, format);
    if (index < 0) {
      ComboBox_Format->SetItemIndex(ExactIndex(*ComboBox_Format, kCustomFormat));
      Edit_CustomFormat->SetTextNoChange(format);
    } else {
      ComboBox_Format->SetItemIndex(index);
    }
  } else if (token.TimeBased()) {
    // Countdowns have no custom entry, so a format that is not in the list shows as the first one,
    // "nn:ss".
    ComboBox_CountDownFormat->SetItemIndex(FirstOr(ExactIndex(*ComboBox_CountDownFormat, format)));
  }
  ComboBox_StartingPoint->SetItemIndex(static_cast<int>(token.StartingPoint));
  TimeEdit->SetTime(token.TimeValue);
  CheckBox_AllowOverrun->SetCheckedNoChange(token.AllowOverRun());
}

void TForm_TokenEdit::UpdateLayout() {
  LockPaint();
  const int type = ComboBox_Type->ItemIndex();
  // Relies on the countdown types following ttServiceStart in the enumeration; text and clock come
  // before it.
  const bool countDown = type >= ttServiceStart;
  Panel_Format->SetVisible(type == ttClock);
  Panel_CountDownFormat->SetVisible(countDown);
  Panel_CustomFormat->SetVisible(type == ttClock &&
                                 ComboBox_Format->ItemIndex() == ExactIndex(*ComboBox_Format, kCustomFormat));
  // The starting point applies to the timer type and is shown only if the caller of Init asked for
  // it.
  Panel_StartingPoint->SetVisible(type == ttTimer && FShowStartingPoint);
  Panel_Time->SetVisible(type == ttSpecific || type == ttTimer);
  Panel_AllowOverrun->SetVisible(countDown);
  // Stacks the visible rows without gaps. For a clock with a listed format, the top panel takes
  // 60, the format row sits at 60 and the buttons at 90, giving a height of 126. For a timer with
  // a starting point, four rows fill 60 to 180 and the height becomes 216.
  int top = Panel_OptionsTop->Height();
  for (ThxPanel* panel : {Panel_Format, Panel_CountDownFormat, Panel_CustomFormat, Panel_StartingPoint, Panel_Time,
                          Panel_AllowOverrun}) {
    if (!panel->Visible()) continue;
    panel->SetTop(top);
    top += panel->Height();
  }
  Panel_Buttons->SetTop(top);
  // The window fits the rows shown.
  SetHeight(top + Panel_Buttons->Height());
  UnlockPaint();
}

bool TForm_TokenEdit::Button_OKClick() {
  // A name of spaces alone counts as empty. The check comes before the first write, so a refused
  // OK leaves the item as it was.
  const std::u16string name = Trim(Edit_Name->Text());
  if (name.empty()) {
    Edit_Name->SetFocus();
    ThxMessageDlg::hxMessageDlg(u"Please enter a valid name.", mtWarning, {mbOK}, 0, mrOk);
    return false;
  }
  ThxTokenItem& token = *FTokenItem;
  token.Name = name;
  // The new type is stored first because the format branches below test it on the item.
  token.TokenType = static_cast<ThxTokenType>(FirstOr(ComboBox_Type->ItemIndex()));
  if (token.TokenType == ttClock) {
    const int index = ComboBox_Format->ItemIndex();
    const auto& items = ComboBox_Format->Items();
    // With "custom" chosen and no text entered, the first listed format, "hh:nn", is stored. A
    // text token matches neither branch and keeps the format it had.
    if (index == ExactIndex(*ComboBox_Format, kCustomFormat)) {
      const std::u16string custom = Edit_CustomFormat->Text();
      token.SetFormat(custom.empty() ? items.Get(0) : custom);
    } else {
      token.SetFormat(items.Get(FirstOr(index)));
    }
  } else if (token.TimeBased()) {
    token.SetFormat(ComboBox_CountDownFormat->Items().Get(FirstOr(ComboBox_CountDownFormat->ItemIndex())));
  }
  // Written for every type, as are the time and the overrun setting, even when their rows are
  // hidden.
  token.StartingPoint = static_cast<ThxStartingPoint>(FirstOr(ComboBox_StartingPoint->ItemIndex()));
  // Puts a fixed date on the entered time, so that stored values differ only in their time of day.
  token.TimeValue = ReplaceDatePart(2000, 2, 1, TimeEdit->Time());
  token.SetAllowOverRun(CheckBox_AllowOverrun->Checked());
  return true;
}

TModalResult TForm_TokenEdit::Execute() {
  // The hook runs just before the modal loop, so the item must already have been given to Init.
  if (g_showHook) g_showHook(*this);
  return ShowModal();
}

}  // namespace zv

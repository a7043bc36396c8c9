/*
 * Turns a label table into rows of live controls and reads those controls back into a new table.
 * Popup drives the whole run: Init builds the rows from the table, PopupFrame shows them, and
 * UpdateLabelInfos collects them while the frame still exists. In between, the controls hold the
 * only copy of the edits and the table stays as it was. Changes that affect the row layout or the
 * state of "Add" go through ArrangeRows. The name combos put off ending an edit and adding a row
 * to the event loop, because both change the controls whose handlers are still running.
 */
#include "ZVframe.PopupLabelInfo.VCL.h"

#include <algorithm>
#include <cmath>

#include "HX.HashedStringList.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "Platform.MainThread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZVframe.ColorPicker.VCL.h"
#include "ZVframe.PopupLabelInfoNames.VCL.h"
#include "ZVframe.PopupShortCuts.VCL.h"

namespace zv {

namespace {

constexpr TColor kClWindow = 0x80000000u | 5;
constexpr TColor kClWindowText = 0x80000000u | 8;

// While a row's own popup is open the scroll box leaves the focus where it
// is (the popup takes it), and the row may flag that the popup is open;
// both are put back however the popup ends.
class TNestedPopupScope {
 public:
  // Remembers the box's own setting instead of assuming it was on, so a scope inside another one
  // puts back "off". The flag is optional and simply goes back to false; the colour and shortcut
  // popups pass none.
  explicit TNestedPopupScope(ThxScrollBox* Box, bool* Flag = nullptr)
      : FBox(Box), FSaved(Box->AutoScrollFocus()), FFlag(Flag) {
    FBox->SetAutoScrollFocus(false);
    if (FFlag) *FFlag = true;
  }
  ~TNestedPopupScope() {
    if (FFlag) *FFlag = false;
    FBox->SetAutoScrollFocus(FSaved);
  }
  // A copy would put the setting back twice, the second time perhaps too late.
  TNestedPopupScope(const TNestedPopupScope&) = delete;
  TNestedPopupScope& operator=(const TNestedPopupScope&) = delete;

 private:
  ThxScrollBox* FBox;
  bool FSaved;
  bool* FFlag;
};

}  // namespace

// Both QueueProc calls below pass this as their key, so one call here drops whatever is still
// waiting for this combo.
ThxLabelNameCombo::~ThxLabelNameCombo() { platform::RemoveQueuedProcs(this); }

void ThxLabelNameCombo::StartEditing() {
  // A style of csDropDown alone is not enough to stop here: the edit itself must exist too.
  if (Style() == csDropDown && Editor()) return;
  // The edit lives only with the combo's window.
  HandleNeeded();
  // Passing through the list style makes the next line a real change of style even when the combo
  // already reads csDropDown but has no edit.
  SetStyle(csDropDownList);
  SetStyle(csDropDown);
  // Each edit is a new object, so its handler is set every time. It covers the focus leaving the
  // inner edit; WM_KILLFOCUS in WndProc covers the combo's own window.
  if (ThxCustomComboEdit* editor = Editor()) editor->OnExit = [this](ThxWinControl*) { CheckEditing(); };
}

void ThxLabelNameCombo::CheckEditing() {
  // The focus is judged when the queued call runs, not now: a move from the combo to its own edit
  // also reports a loss of focus, and by then it has settled.
  platform::QueueProc(
      [this, alive = std::weak_ptr<bool>(Alive())] {
        // The weak pointer guards against a combo that is gone by the time the call runs; the flag
        // behind it and csDestroying cover one that is going.
        const std::shared_ptr<bool> live = alive.lock();
        if (!live || !*live || InState(csDestroying)) return;
        if (ComboFocused() || (KeepEditing && KeepEditing())) return;
        SetStyle(csDropDownList);
      },
      this);
}

void ThxLabelNameCombo::WndProc(TMessage& Message) {
  // The edit is there before the combo hands it the focus.
  if (Message.Msg == WM_SETFOCUS && !InState(csDestroying)) StartEditing();
  ThxCustomCombo::WndProc(Message);
  // After the base class, so that the combo has finished its own handling of the loss before the
  // check is queued.
  if (Message.Msg == WM_KILLFOCUS) CheckEditing();
}

bool ThxLabelNameCombo::HandleKeyDown(TMessage& Message) {
  constexpr WPARAM kEnterKey = 13;
  // Enter is taken over only with a name in the combo and a handler set; otherwise it takes the
  // base class's course like any other key.
  if (Message.WParam != kEnterKey || Text().empty() || !OnEnterKey) return ThxCustomCombo::HandleKeyDown(Message);
  platform::QueueProc(
      [this, alive = std::weak_ptr<bool>(Alive())] {
        const std::shared_ptr<bool> live = alive.lock();
        // OnEnterKey is tested again because it may have been cleared between the key and this
        // call.
        if (live && *live && OnEnterKey) OnEnterKey();
      },
      this);
  return true;
}

// The comparison is exact: "<other>" is not special. The name combos use ecUpperCase, which suits
// that.
bool IsSpecialLabelName(const std::u16string& Name) {
  return Name == u"<SCRIPTURE>" || Name == u"<OTHER>" || Name == u"<EMPTY>";
}

void ThxShortCutCombo::SetKeyString(const std::u16string& Value) {
  if (Value == FKeyString) return;
  // The stored form is kept beside the text because UpdateLabelInfos saves KeyString(), never the
  // display text.
  FKeyString = Value;
  SetTextNoChange(HotKeyListToDisplayText(Value));
}

// Needs a Parent whose Init has set the panel size. The row adds itself to the scroll box at once,
// but its remove button stays hidden until ArrangeRows has placed it, so a caller must follow with
// ArrangeRows.
ThxLabelInfoPanel::ThxLabelInfoPanel(TFrame_PopupLabelInfo* Parent, ThxLabelInfoPanel* AfterPanel,
                                     const std::u16string& LabelName, TColor BKColor, TColor TXColor,
                                     const std::u16string& ShortCut)
    : ThxPanel(Parent), FParentFrame(Parent) {
  Parent->LockPaint();
  const double s = Parent->ScaledPercent();
  SetParent(Parent->ScrollBox_Colors);
  SetBevelOuter(bvNone);
  SetParentColor(true);
  // One pixel below the top of the row before is enough to sort this one after it; alTop then
  // stacks them. With rows at 0, 27 and 54, a new row after the last starts at 55.
  SetBounds(0, AfterPanel ? AfterPanel->Top() + 1 : 0, Parent->ScrollBox_Colors->ClientWidth(), Parent->PanelSize());
  SetAlign(alTop);
  SetTabOrder(AfterPanel ? AfterPanel->TabOrder() + 1 : 0);
  const int margin = int(std::trunc(s * 2));
  const int height = GetEditHeightForFont(Font(), false, false);
  // Centres the combos: a panel of 27 and an edit height of 21 give margins of 3. A font taller
  // than the panel gives 0, not a negative margin.
  const int vertical = std::max(0, (Parent->PanelSize() - height) / 2);
  // The combos are made from right to left, since each new alLeft control at x 0 goes in front of
  // those already there. The tab order is therefore passed in explicitly.
  const auto place = [&](ThxWinControl* C, int Tab, int Width) {
    C->SetParent(this);
    C->SetAlignWithMargins(true);
    C->Margins().SetBounds(margin, vertical, margin, vertical);
    // The margins come out of the width, so at scale 1 a combo of 150 is 146 wide and still takes
    // up 150.
    C->SetBounds(0, 0, int(std::trunc(s * Width)) - 2 * margin, height);
    C->SetAlign(alLeft);
    C->SetTabOrder(Tab);
  };
  ComboShortCut = new ThxShortCutCombo(this);
  place(ComboShortCut, 3, 150);
  ComboTXColor = new ThxColorCombo(this);
  // Tag tells the shared drop-down handler which colour it is editing: 1 for the text, 0 for the
  // background.
  ComboTXColor->Tag = 1;
  place(ComboTXColor, 2, 60);
  ComboBKColor = new ThxColorCombo(this);
  ComboBKColor->Tag = 0;
  place(ComboBKColor, 1, 60);
  ComboLabel = new ThxLabelNameCombo(this);
  place(ComboLabel, 0, 150);
  // While the names popup has the focus, this keeps CheckEditing from taking the edit away under
  // it.
  ComboLabel->KeepEditing = [this] { return FInLabelDropDown; };
  ComboLabel->OnEnterKey = [Parent] { Parent->AddRow(); };
  ComboLabel->SetCharCase(ecUpperCase);
  ComboLabel->SetTextNoChange(LabelName);
  ComboLabel->OnChange = [Parent](ThxCustomCombo*) { Parent->ArrangeRows(); };
  ComboLabel->OnDropDown = [this, Parent](ThxCustomCombo*) {
    std::u16string name = ComboLabel->Text();
    bool changed = false;
    {
      // The braces end the scope before the text is set and the focus checked. With
      // FInLabelDropDown still true, the check could not end the edit.
      const TNestedPopupScope scope(Parent->ScrollBox_Colors, &FInLabelDropDown);
      changed = TFrame_PopupLabelInfoNames::Popup(this, ComboLabel, name);
    }
    if (changed) ComboLabel->SetText(name);
    // The focus may have gone elsewhere while the names were open.
    ComboLabel->CheckEditing();
  };
  ComboBKColor->SetSelectedColor(BKColor);
  ComboTXColor->SetSelectedColor(TXColor);
  ComboTXColor->SetEnabled(BKColor != clNone);
  // The background offers "None"; the text colour always has a colour.
  const auto colorDropDown = [this, Parent](ThxColorCombo* Combo) {
    const bool background = Combo->Tag == 0;
    const TNestedPopupScope scope(Parent->ScrollBox_Colors);
    // The first callback only paints the name combo, combining the hovered colour with the other
    // combo's chosen one; the second stores the choice.
    PopupColorPicker(
        Parent->Panel_Main, Combo, Combo->SelectedColor(), background, nullptr, nullptr,
        [this, background](void*, int, TColor Color) {
          if (background)
            PreviewColors(Color, ComboTXColor->SelectedColor());
          else
            PreviewColors(ComboBKColor->SelectedColor(), Color);
        },
        [this, background](void*, int, TColor Color) {
          if (background)
            ChooseBKColor(Color);
          else
            ChooseTXColor(Color);
        });
    // Repaints from the stored colours, which undoes a hover preview when the picker closed
    // without a choice.
    Preview();
  };
  ComboBKColor->OnDropDown = [this, colorDropDown](ThxCustomCombo*) { colorDropDown(ComboBKColor); };
  ComboTXColor->OnDropDown = [this, colorDropDown](ThxCustomCombo*) { colorDropDown(ComboTXColor); };
  ComboShortCut->SetCharCase(ecUpperCase);
  ComboShortCut->SetKeyString(ShortCut);
  ComboShortCut->OnDropDown = [this, Parent](ThxCustomCombo*) {
    std::u16string keys = ComboShortCut->KeyString();
    {
      const TNestedPopupScope scope(Parent->ScrollBox_Colors);
      // The popup edits the copy in place; when nothing changed, SetKeyString below returns at
      // once.
      TFrame_PopupShortCuts::Popup(Parent->Panel_Main, ComboShortCut, keys);
    }
    ComboShortCut->SetKeyString(keys);
  };
  const int side = int(std::trunc(s * 21));
  RemoveButton = new ThxSpeedButton(this);
  RemoveButton->SetParent(this);
  RemoveButton->Icon().SetImageCollectionName(u"svg_buttons_small");
  RemoveButton->Icon().SetImageName(u"minus");
  RemoveButton->SetBounds(0, (Parent->PanelSize() - side) / 2, side, side);
  RemoveButton->SetVisible(false);
  RemoveButton->OnClick = [this, Parent](ThxComponent*) { Parent->RemoveRow(this); };
  Preview();
  Parent->UnLockPaint();
  if (ComboLabel->CanFocus()) ComboLabel->SetFocus();
}

void ThxLabelInfoPanel::Preview() { PreviewColors(ComboBKColor->SelectedColor(), ComboTXColor->SelectedColor()); }

void ThxLabelInfoPanel::PreviewColors(TColor BKColor, TColor TXColor) {
  ComboLabel->SetColor(BKColor == clNone ? kClWindow : BKColor);
  // The font is changed as a copy and set back whole. Without a background the text colour is
  // ignored, so a disabled text colour cannot show.
  TFont font = ComboLabel->Font();
  font.Color = BKColor == clNone ? kClWindowText : TXColor;
  ComboLabel->SetFont(font);
}

void ThxLabelInfoPanel::ChooseBKColor(TColor Color) {
  ComboBKColor->SetSelectedColor(Color);
  // The text colour is only disabled, not reset, so it returns as soon as a background is chosen
  // again.
  ComboTXColor->SetEnabled(Color != clNone);
  Preview();
}

void ThxLabelInfoPanel::ChooseTXColor(TColor Color) {
  ComboTXColor->SetSelectedColor(Color);
  Preview();
}

TFrame_PopupLabelInfo::TFrame_PopupLabelInfo(ThxComponent* AOwner) : TFrame_BasePopup(AOwner) {
  SetName(u"Frame_PopupLabelInfo");
  SetBounds(0, 0, 460, 260);
  Panel_Main = new ThxPanel(this);
  Panel_Main->SetName(u"Panel_Main");
  Panel_Main->SetParent(this);
  Panel_Main->SetBevelOuter(bvNone);
  Panel_Main->SetColor(kClWindow);
  Panel_Main->SetBounds(0, 0, 460, 260);
  Panel_Main->SetAlign(alClient);
  Panel_Reset = new ThxPanel(this);
  Panel_Reset->SetName(u"Panel_Reset");
  Panel_Reset->SetParent(Panel_Main);
  Panel_Reset->SetBevelOuter(bvNone);
  Panel_Reset->SetParentColor(true);
  Panel_Reset->SetBounds(0, 225, 460, 35);
  Panel_Reset->SetAlign(alBottom);
  Button_Add = new ThxButton(this);
  Button_Add->SetName(u"Button_Add");
  Button_Add->SetParent(Panel_Reset);
  Button_Add->SetCaption(u"Add");
  Button_Add->SetBounds(6, 5, 75, 25);
  Button_Add->OnClick = [this](ThxComponent*) { AddRow(); };
  Panel_ScrollBox = new ThxPanel(this);
  Panel_ScrollBox->SetName(u"Panel_ScrollBox");
  Panel_ScrollBox->SetParent(Panel_Main);
  Panel_ScrollBox->SetBevelOuter(bvNone);
  Panel_ScrollBox->SetParentColor(true);
  Panel_ScrollBox->SetAlign(alClient);
  ScrollBox_Colors = new ThxScrollBox(this);
  ScrollBox_Colors->SetName(u"ScrollBox_Colors");
  ScrollBox_Colors->SetParent(Panel_ScrollBox);
  ScrollBox_Colors->SetParentColor(true);
  ScrollBox_Colors->SetAlign(alClient);
  // Last of the controls, because the row list works on the scroll box and the panel around it.
  FRows = std::make_unique<ThxPopupRows>(ScrollBox_Colors, Panel_ScrollBox);
  SetPopupPanel(Panel_Main);
}

TFrame_PopupLabelInfo::~TFrame_PopupLabelInfo() = default;

void TFrame_PopupLabelInfo::Popup(ThxWinControl* Parent, ThxControl* DropDownControl) {
  auto frame = std::make_unique<TFrame_PopupLabelInfo>(Parent);
  frame->Init();
  // Equal minimum and maximum fix the width; for the height, Init sets only a minimum.
  frame->Panel_Main->Constraints().SetMinWidth(frame->Panel_Main->Width());
  frame->Panel_Main->Constraints().SetMaxWidth(frame->Panel_Main->Width());
  // An exception from here skips the store below and leaves the table untouched.
  PopupFrame(Parent, frame.get(), DropDownControl, false, true);
  frame->UpdateLabelInfos();
}

void TFrame_PopupLabelInfo::Init() {
  // Any interface colour other than 0 counts as dark.
  Init(LabelInfos(), ThemeColors().InterfaceColor() != 0 ? kDarkInterface : kLightInterface);
}

void TFrame_PopupLabelInfo::Init(TzvLabelInfos& Table, int InterfaceColor) {
  FInterfaceColor = InterfaceColor;
  FPanelSize = int(std::trunc(ScaledPercent() * 27));
  // Measured before the height changes: what the frame needs besides the rows. Eight rows of 27
  // then give 216 plus this.
  const int chrome = Height() - ScrollBox_Colors->ClientHeight();
  SetHeight(FPanelSize * 8 + chrome);
  Panel_Main->Constraints().SetMinHeight(ClientHeight());
  // Held across the whole loop, around the lock each row takes for itself, and released on an
  // exception too, so that the lock stays balanced.
  LockPaint();
  try {
    ThxLabelInfoPanel* last = nullptr;
    for (const auto& [name, info] : Table.ToArray(lisfSorted))
      last = new ThxLabelInfoPanel(this, last, name, info.BKColor(FInterfaceColor), info.TXColor(FInterfaceColor),
                                   info.ShortCut);
  } catch (...) {
    UnLockPaint();
    throw;
  }
  UnLockPaint();
  ArrangeRows();
}

std::vector<ThxLabelInfoPanel*> TFrame_PopupLabelInfo::Rows() const { return FRows->Rows<ThxLabelInfoPanel>(); }

void TFrame_PopupLabelInfo::ArrangeRows() {
  LockPaint();
  const auto rows = Rows();
  for (auto* row : rows) {
    const int left = row->ComboShortCut->Left() + row->ComboShortCut->Width() + row->ComboShortCut->Margins().Right();
    const int side = row->RemoveButton->Width();
    // Centres the button in the space right of the shortcut combo. At scale 1 the combos end at
    // 420; in a row 460 wide, a button of 21 lands at 420 + 9 = 429. Too little space puts it
    // right at the combos' end.
    row->RemoveButton->SetLeft(left + std::max(0, (row->Width() - left - side) / 2));
    row->RemoveButton->SetVisible(true);
    // Decided anew on each call, so a row locks once its text is a special name and unlocks when
    // RemoveRow clears it.
    row->ComboLabel->SetReadOnly(IsSpecialLabelName(row->ComboLabel->Text()));
  }
  // Only the last row counts, so a nameless row at the end has to be filled before "Add" offers
  // another.
  Button_Add->SetEnabled(!rows.empty() && !rows.back()->ComboLabel->Text().empty());
  UnLockPaint();
}

ThxLabelInfoPanel* TFrame_PopupLabelInfo::AddRow() {
  const auto rows = Rows();
  // Starts with no background, so its text colour is disabled until one is chosen.
  auto* row = new ThxLabelInfoPanel(this, rows.empty() ? nullptr : rows.back(), u"", clNone, 0, u"");
  ArrangeRows();
  // The scroll range has to include the new row before the focus goes to it.
  ScrollBox_Colors->UpdateScrollRanges();
  if (row->ComboLabel->CanFocus()) row->ComboLabel->SetFocus();
  return row;
}

void TFrame_PopupLabelInfo::RemoveRow(ThxLabelInfoPanel* Row) {
  const auto rows = Rows();
  // Only the name is cleared here, which is enough: UpdateLabelInfos skips a row without one.
  if (rows.size() <= 1) {
    Row->ComboLabel->SetTextNoChange(u"");
    ArrangeRows();
    return;
  }
  if (ControlContainsFocus(Row)) {
    const auto at = std::find(rows.begin(), rows.end(), Row);
    // The row below takes the focus, or the row above when the last one goes. With at least two
    // rows one of them exists: of A, B and C, removing A or C leads to B.
    ThxLabelInfoPanel* next = at + 1 != rows.end() ? *(at + 1) : *(at - 1);
    if (next->ComboLabel->CanFocus()) next->ComboLabel->SetFocus();
  }
  // The click that asked is still running inside the row's button.
  FRows->Remove(Row);
  ArrangeRows();
  ScrollBox_Colors->UpdateScrollRanges();
}

void TFrame_PopupLabelInfo::UpdateLabelInfos() const { UpdateLabelInfos(LabelInfos()); }

void TFrame_PopupLabelInfo::UpdateLabelInfos(TzvLabelInfos& Table) const {
  // Starting from an empty table is what makes removed rows disappear.
  TzvLabelInfos fresh;
  for (auto* row : Rows()) {
    const std::u16string name = LocaleUpperCase(row->ComboLabel->Text());
    if (name.empty()) continue;
    // Looked up under the name as it is now, so a renamed label counts as new and its other pair
    // of colours is derived.
    const std::unique_ptr<TzvLabelInfo> existing = Table.CreateLabelInfo(name);
    const TColor bk = row->ComboBKColor->SelectedColor();
    const TColor tx = row->ComboTXColor->SelectedColor();
    TColor light[2], dark[2];
    // Index 0 holds the light colours and 1 the dark ones. The row supplies the pair being edited;
    // the other pair comes from the existing entry.
    if (FInterfaceColor == kDarkInterface) {
      dark[0] = bk;
      dark[1] = tx;
      light[0] = existing ? existing->FBKColor[0] : TzvLabelInfos::GetBKColor(bk);
      light[1] = existing ? existing->FTXColor[0] : TzvLabelInfos::GetTXColor(tx);
    } else {
      light[0] = bk;
      light[1] = tx;
      dark[0] = existing ? existing->FBKColor[1] : TzvLabelInfos::GetBKColorDK(bk);
      dark[1] = existing ? existing->FTXColor[1] : TzvLabelInfos::GetTXColorDK(tx);
    }
    fresh.AddLabelInfo(name, light[0], light[1], dark[0], dark[1], row->ComboShortCut->KeyString());
  }
  // Only after the loop, which still looks up the old entries in Table.
  Table.TakeList(fresh);
}

void TFrame_PopupLabelInfo::LockPaint() { FRows->Lock(); }

void TFrame_PopupLabelInfo::UnLockPaint() { FRows->UnLock(); }

void TFrame_PopupLabelInfo::ChangeScale(int M, int D) {
  TFrame_BasePopup::ChangeScale(M, D);
  // Keeps rows added later in step with the new scale: 27 at 3/2 becomes 40, rounded down. A D of
  // 0 leaves the size alone.
  if (D != 0) FPanelSize = FPanelSize * M / D;
}

}  // namespace zv

/*
 * Runs a bar that switches between a search edit and a locator box, and delays typed searches with
 * a window timer. A text change or a newly chosen field restarts the timer; when it fires, text
 * and flag go to the attached selector, or to the browser if there is no selector, and then to
 * OnSearch. The mode, the view type and the menu's contents decide what is visible, so code that
 * changes one of them ends in RebuildBar. The checked menu action is the only record of the chosen
 * field.
 */
#include "ZVframe.SearchLocationBar.VCL.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>
#include <cmath>

#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Locator.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.VirtualKeys.h"

namespace zv {

using namespace platform;

namespace {

// Identifies the search timer in WndProc, so SetTimer, KillTimer and the test there must use the
// same value.
constexpr uintptr_t kSearchTimer = 1;
constexpr uint32_t kSearchInterval = 200;
// Margins before scaling; UpdateCancelButton multiplies them by the edit's scale and cuts off the
// fraction.
constexpr int kTightMargin = 2;
constexpr int kRoundedMargin = 11;

const char16_t* const sAnyField = u"Any Field";
const char16_t* const sSearchHint = u"Search";

QString ToQ(const std::u16string& S) { return QString::fromStdU16String(S); }

}  // namespace

TFrame_SearchLocateBar::TFrame_SearchLocateBar(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  SetName(u"Frame_SearchLocateBar");
  FPanelEdit = new ThxPanel(this);
  FPanelEdit->SetName(u"Panel_Edit");
  FPanelEdit->SetParent(this);
  FPanelEdit->SetAlign(alClient);
  FButtonSelector = new ThxImageButton(this);
  FButtonSelector->SetName(u"Button_Selector");
  FButtonSelector->SetParent(FPanelEdit);
  FButtonSelector->SetAlign(alLeft);
  FButtonSelector->OnClick = [this](ThxComponent*) { ButtonSelectorClick(); };
  FButtonDropDown = new ThxSpeedButton(this);
  FButtonDropDown->SetName(u"Button_DropDown");
  FButtonDropDown->SetParent(FPanelEdit);
  FButtonDropDown->SetAlign(alLeft);
  FButtonDropDown->OnClick = [this](ThxComponent*) { DropDownClick(); };
  FButtonCancel = new ThxSpeedButton(this);
  FButtonCancel->SetName(u"Button_Cancel");
  FButtonCancel->SetParent(FPanelEdit);
  FButtonCancel->SetAlign(alRight);
  FButtonCancel->SetVisible(false);
  FButtonCancel->OnClick = [this](ThxComponent*) { ButtonCancelClick(); };
  FSearch = new ThxEdit(this);
  FSearch->SetName(u"Search");
  FSearch->SetParent(FPanelEdit);
  FSearch->SetAlign(alClient);
  FSearch->SetTextHint(sSearchHint);
  FSearch->SetAutoSelectAll(true);
  FSearch->OnChange = [this](ThxEdit*) { SearchChange(); };
  FSearch->OnKeyDown = [this](ThxWinControl*, uint16_t& Key, TShiftState Shift) { SearchKeyDown(Key, Shift); };
  FSearch->OnKeyUp = [this](ThxWinControl*, uint16_t& Key, TShiftState Shift) { SearchKeyUp(Key, Shift); };
  FLocator = new ThxLocator(this);
  FLocator->SetName(u"Locator");
  FLocator->SetParent(FPanelEdit);
  FLocator->SetAlign(alClient);
  // The locator and the edit both fill the same panel, so just one of them may be visible at a
  // time; RebuildBar keeps it that way.
  FLocator->SetVisible(false);
  FLocator->OnGroupModeChange = [this](ThxComponent*) { UpdateCancelButton(); };
  FPanelSync = new ThxPanel(this);
  FPanelSync->SetName(u"Panel_Sync");
  FPanelSync->SetParent(this);
  FPanelSync->SetAlign(alRight);
  FButtonSync = new ThxSpeedButton(this);
  FButtonSync->SetName(u"Button_Sync");
  FButtonSync->SetParent(FPanelSync);
  FButtonSync->SetVisible(false);
  FPanelSync->SetVisible(false);
  // The menu has to exist before RebuildBar runs, which reads its actions to decide on the
  // drop-down button.
  FMenu = std::make_unique<QMenu>();
  QObject::connect(FMenu.get(), &QMenu::aboutToHide, [this] { FInPopup = false; });
  RebuildBar();
}

// Ends a pending timer while the members its handler uses still exist.
TFrame_SearchLocateBar::~TFrame_SearchLocateBar() { StopTimer(); }

// Takes only the bar's own timer; other messages, including timers with another id, go on to the
// base class.
void TFrame_SearchLocateBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER && Message.WParam == kSearchTimer) {
    SearchTimerFired();
    return;
  }
  ThxWinControl::WndProc(Message);
}

// Leaves the menu without a checked action, so SearchFlag falls back to 255. Callers follow it
// with RebuildBar, since an empty menu also hides the drop-down button.
void TFrame_SearchLocateBar::ClearMenu() {
  FMenu->clear();
  FSearch->SetTextHint(sSearchHint);
  // QMenu::clear removes the actions but not the groups, which are children of the menu and would
  // pile up with each new selector.
  for (QActionGroup* group : FMenu->findChildren<QActionGroup*>()) delete group;
}

// A null selector or an empty field list leaves the menu empty, and the bar then searches with
// flag 255.
void TFrame_SearchLocateBar::SetSelector(ThxBaseSelector* Value, const ThxWordKeyFlagsArray& Fields) {
  ClearMenu();
  FSelector = Value;
  if (FSelector && !Fields.empty()) {
    // A QActionGroup is exclusive by default: checking one action unchecks the others, which lets
    // SearchFlag stop at the first checked one.
    auto* group = new QActionGroup(FMenu.get());
    auto add = [this, group](const std::u16string& Caption, int32_t Tag) {
      QAction* action = FMenu->addAction(ToQ(Caption));
      action->setCheckable(true);
      action->setData(Tag);
      group->addAction(action);
      QObject::connect(action, &QAction::triggered, [this, Tag] { ChooseMenuItem(Tag); });
      return action;
    };
    // Only the fields the menu offers count: "Any Field" over one choice
    // would be the same search twice.
    const auto offered = std::count_if(Fields.begin(), Fields.end(), [](const ThxWordKeyFlags& F) { return F.Menu; });
    // With three fields of which two are flagged for the menu, offered is 2 and the menu becomes
    // "Any Field" (checked), a separator and the two fields. With one flagged field the menu holds
    // just that field, unchecked, so the flag stays 255 until the user picks it.
    if (offered >= 2) {
      add(sAnyField, kAnyFieldFlag)->setChecked(true);
      FSearch->SetTextHint(std::u16string(sSearchHint) + u" " + sAnyField);
      FMenu->addSeparator();
    }
    for (const ThxWordKeyFlags& field : Fields)
      if (field.Menu) add(field.Caption, field.Flag);
  }
  RebuildBar();
}

// Does not detach a selector: while one is set, it still gets the searches and keys ahead of the
// browser.
void TFrame_SearchLocateBar::SetBrowser(IhxWebBrowserCloud* Value) {
  ClearMenu();
  FBrowser = Value;
  RebuildBar();
}

void TFrame_SearchLocateBar::SetMode(ThxSearchLocateMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  RebuildBar();
}

void TFrame_SearchLocateBar::SetViewType(ThxSearchLocateType Value) {
  if (Value == FViewType) return;
  FViewType = Value;
  // Sets FMode directly so that the bar is rebuilt once, below. Going back to sltSearchLocate
  // keeps the current mode.
  if (Value == sltSearch) FMode = slmSearch;
  if (Value == sltLocate) FMode = slmLocate;
  RebuildBar();
}

void TFrame_SearchLocateBar::SetRounded(bool Value) {
  FRounded = Value;
  UpdateCancelButton();
}

std::u16string TFrame_SearchLocateBar::SearchText() const { return FSearch->Text(); }

// Ignored in locate mode, where RebuildBar keeps the hidden edit empty.
void TFrame_SearchLocateBar::SetSearchText(const std::u16string& Value) {
  if (FMode == slmSearch) FSearch->SetText(Value);
}

int32_t TFrame_SearchLocateBar::SearchFlag() const {
  for (QAction* action : FMenu->actions())
    if (action->isChecked()) return action->data().toInt();
  return kAnyFieldFlag;
}

// With "Any Field" checked above a field "Title" of flag 1, the result is "*Any Field:255", "-"
// and "Title:1", each ended by a newline.
std::string TFrame_SearchLocateBar::MenuText() const {
  std::string text;
  for (QAction* action : FMenu->actions()) {
    if (action->isSeparator()) {
      text += "-\n";
      continue;
    }
    text += (action->isChecked() ? "*" : "") + action->text().toStdString() + ":" +
            std::to_string(action->data().toInt()) + "\n";
  }
  return text;
}

bool TFrame_SearchLocateBar::ChooseMenuItem(int32_t Tag) {
  for (QAction* action : FMenu->actions()) {
    // Separators are skipped before their data is read: they carry none, and toInt would turn that
    // into 0, a match for tag 0.
    if (action->isSeparator() || action->data().toInt() != Tag) continue;
    // setChecked does not emit triggered, so this can't call ChooseMenuItem again through the
    // connection made in SetSelector.
    action->setChecked(true);
    FSearch->SetTextHint(std::u16string(sSearchHint) + u" " + action->text().toStdU16String());
    // Choosing a field searches the present text again, after the same delay as typing.
    SearchChange();
    if (FSearch->HandleAllocated() && FSearch->Visible()) FSearch->SetFocus();
    return true;
  }
  return false;
}

// Brings the controls in line with mode, view type and menu. Alignment is held back until
// visibility and margins are all set, so the panel is laid out once.
void TFrame_SearchLocateBar::RebuildBar() {
  FPanelEdit->DisableAlign();
  const bool locate = FMode == slmLocate;
  if (locate) FSearch->SetText(u"");
  FSearch->SetVisible(!locate);
  FLocator->SetVisible(locate);
  FButtonDropDown->SetVisible(!locate && !FMenu->actions().isEmpty());
  const std::u16string base = locate ? u"locator" : u"search";
  // With a fixed view type the selector button can't switch modes, so its pressed and hover
  // pictures are emptied; otherwise locate mode uses "locator_off", "locator_on" and
  // "locator_hover".
  const bool fixed = FViewType != sltSearchLocate;
  ThxButtonPictures& pictures = FButtonSelector->Pictures();
  pictures.Normal().SetImageName(base + u"_off");
  pictures.Down().SetImageName(fixed ? u"" : base + u"_on");
  pictures.NormalOver().SetImageName(fixed ? u"" : base + u"_hover");
  UpdateCancelButton();
  FPanelEdit->EnableAlign();
  FPanelEdit->Invalidate();
}

// The cancel button shows when there is something to clear: text in search mode, a group in locate
// mode.
void TFrame_SearchLocateBar::UpdateCancelButton() {
  const double s = FSearch->ScaledPercent();
  const int tight = int(std::trunc(kTightMargin * s));
  const bool filled = FMode == slmSearch ? !FSearch->Text().empty() : FLocator->GroupMode();
  FButtonCancel->Margins().SetRight(tight);
  FButtonCancel->SetVisible(filled);
  ThxWinControl* field = FMode == slmSearch ? static_cast<ThxWinControl*>(FSearch) : FLocator;
  // The wide margin applies only if the bar is rounded and no cancel button stands at the right
  // end. At a scale of 1.5 the margins are 3 and 16 (16.5 cut off).
  field->Margins().SetRight(filled || !FRounded ? tight : int(std::trunc(kRoundedMargin * s)));
}

void TFrame_SearchLocateBar::ButtonSelectorClick() {
  if (FViewType != sltSearchLocate) return;
  SetMode(FMode == slmSearch ? slmLocate : slmSearch);
  // In locate mode the focus goes to the locator's inner edit, which may be null or have no handle
  // yet.
  ThxWinControl* focus = FMode == slmSearch ? static_cast<ThxWinControl*>(FSearch) : FLocator->IncEdit();
  if (focus && focus->HandleAllocated() && focus->Visible()) focus->SetFocus();
}

void TFrame_SearchLocateBar::ButtonCancelClick() {
  if (FMode == slmLocate)
    FLocator->ClearGroup();
  else
    FSearch->SetText(u"");
}

void TFrame_SearchLocateBar::SearchChange() {
  UpdateCancelButton();
  StartTimer();
}

void TFrame_SearchLocateBar::StartTimer() {
  // Stopping first restarts the full interval: changes at 0 and 150 ms give one search at 350 ms.
  StopTimer();
  FTimerActive = true;
  // The bar may have had no reason to make its handle yet; the timer
  // needs one, or the typed search would never run.
  SetTimer(Handle(), kSearchTimer, kSearchInterval);
}

void TFrame_SearchLocateBar::StopTimer() {
  // The handle is tested first because asking for it could create one just to stop a timer.
  if (FTimerActive && HandleAllocated()) KillTimer(Handle(), kSearchTimer);
  FTimerActive = false;
}

void TFrame_SearchLocateBar::SearchTimerFired() {
  // A window timer repeats until it is killed; stopping it here makes it fire once per burst.
  StopTimer();
  // Text, flag and target are read now, not when the timer started, so a selector attached in the
  // meantime receives the search.
  const std::u16string text = FSearch->Text();
  const int32_t flag = SearchFlag();
  if (FSelector)
    FSelector->SetSearchText(text, flag);
  else if (FBrowser)
    FBrowser->SetSearchText(text);
  else
    return;
  if (OnSearch) OnSearch(text, flag);
}

void TFrame_SearchLocateBar::DropDownClick() {
  if (FMenu->actions().isEmpty()) return;
  FInPopup = true;
  const TPoint origin = FPanelEdit->ClientOrigin();
  // The menu opens under the drop-down button: with the panel at (100, 200) and the button at left
  // 24, top 0 and height 22, that is (124, 222).
  const TPoint at(origin.X + FButtonDropDown->Left(), origin.Y + FButtonDropDown->Top() + FButtonDropDown->Height());
  FMenu->popup(QPoint(at.X, at.Y));
}

void TFrame_SearchLocateBar::SearchKeyDown(uint16_t& Key, TShiftState Shift) {
  switch (Key) {
    case VK_BACK:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_DELETE:
      return;
    default:
      break;
  }
  bool taken = false;
  if (FSelector) {
    // The selector gets a copy, so whatever it does to the key, the edit sees a change only
    // through the result tested below.
    uint16_t key = Key;
    taken = FSelector->ProcessKeyDown(key, Shift);
  } else if (FBrowser) {
    uint16_t key = Key;
    taken = FBrowser->ProcessKeyDown(key, Shift);
  }
  if (taken) {
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN && FSelector) || Key == VK_ESCAPE) {
    FSearch->SetText(u"");
    Key = 0;
  }
}

void TFrame_SearchLocateBar::SearchKeyUp(uint16_t& Key, TShiftState Shift) {
  bool taken = false;
  if (FSelector) {
    uint16_t key = Key;
    taken = FSelector->ProcessKeyUp(key, Shift);
  } else if (FBrowser) {
    uint16_t key = Key;
    taken = FBrowser->ProcessKeyUp(key, Shift);
  }
  // Unlike key down, no keys are held back for the edit here and an untaken key has no effect of
  // its own.
  if (taken) Key = 0;
}

}  // namespace zv

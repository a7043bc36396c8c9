/*
 * Links a drop-down button to a library tree shown elsewhere. A press in the tree decides whether
 * the popup may close, and the release carries that out, with FWantClose passing the decision
 * between them. Selection changes take a separate path: TreeSelChange reports a new row to
 * OnSelChange, then copies the entry's title and icon to the button. Detach takes the handlers off
 * the old tree before another is attached or the frame goes.
 */
#include "ZVframe.LibraryDropDown.VCL.h"

#include "HXctrl.Button.VCL.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXframe.BasePopup.VCL.h"

namespace zv {

TFrame_LibraryDropDown::TFrame_LibraryDropDown(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  SetName(u"Frame_LibraryDropDown");
  FButtonTheme = new ThxSpeedButton(this);
  FButtonTheme->SetName(u"Button_Theme");
  FButtonTheme->SetParent(this);
  FButtonTheme->SetAlign(alClient);
  FButtonTheme->SetStyle(bsDropDown);
  FButtonTheme->SetCaption(u"Song");
  FButtonTheme->Icon().SetImageCollectionName(u"svg_buttons_small");
  FButtonTheme->Icon().SetImageName(u"song");
  // OnDropDown is looked up when the button is used, so the owner can assign it after
  // construction.
  FButtonTheme->OnDropDown = [this](ThxComponent*) {
    if (OnDropDown) OnDropDown(this);
  };
}

TFrame_LibraryDropDown::~TFrame_LibraryDropDown() { Detach(); }

void TFrame_LibraryDropDown::Detach() {
  if (!FLibrarySelector) return;
  FLibrarySelector->OnMouseDown = nullptr;
  FLibrarySelector->OnMouseUp = nullptr;
  FLibrarySelector->OnSelChange = nullptr;
  RemoveFreeNotification(FLibrarySelector);
  FLibrarySelector = nullptr;
}

void TFrame_LibraryDropDown::SetLibrarySelector(ThxLibrarySelector* Value) {
  if (Value == FLibrarySelector) return;
  Detach();
  FLibrarySelector = Value;
  if (Value) {
    // The free notification lets Notification drop the pointer if the tree is freed first.
    FreeNotification(Value);
    Value->OnMouseDown = [this](ThxControl*, TMouseButton Button, TShiftState, int X, int Y) {
      TreeMouseDown(Button, X, Y);
    };
    Value->OnMouseUp = [this](ThxControl*, TMouseButton Button, TShiftState, int, int) { TreeMouseUp(Button); };
    Value->OnSelChange = [this](ThxComponent*) { TreeSelChange(); };
  }
  Invalidate();
}

void TFrame_LibraryDropDown::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLibrarySelector) FLibrarySelector = nullptr;
}

void TFrame_LibraryDropDown::TreeMouseDown(TMouseButton Button, int X, int Y) {
  if (Button != mbLeft || !FLibrarySelector) return;
  const TPoint origin = FLibrarySelector->ClientOrigin();
  const TPoint p = FLibrarySelector->ScreenToItemClient(TPoint(origin.X + X, origin.Y + Y));
  const int index = FLibrarySelector->GetItemIndexFromPos(p.X, p.Y);
  // Index 0 is empty space and closes. An entry closes too unless the press hit its expand button;
  // a header row has type ltNone and does not. The item lookup needs the position converted by way
  // of the screen, while IsButtonPos takes the tree's own X and Y.
  FWantClose = index == 0 || (!FLibrarySelector->IsButtonPos(X, Y) && FLibrarySelector->GetTypeAtIndex(index) != ltNone);
}

void TFrame_LibraryDropDown::TreeMouseUp(TMouseButton Button) {
  if (Button != mbLeft || !FWantClose || !FLibrarySelector) return;
  // Cleared before CloseUp, so one press closes at most one popup.
  FWantClose = false;
  for (ThxWinControl* c = FLibrarySelector->Parent(); c; c = c->Parent())
    if (auto* holder = dynamic_cast<IhxPopupHolder*>(c)) {
      // Only the nearest holder up the parent chain closes; a popup further out, such as the one
      // with the list, stays open.
      holder->CloseUp();
      return;
    }
}

void TFrame_LibraryDropDown::TreeSelChange() {
  if (!FLibrarySelector || !FLibrarySelector->DataSource()) return;
  const int index = FLibrarySelector->SelectedIndex();
  if (FLibrarySelector->GetTypeAtIndex(index) == ltNone) return;
  const int64_t row = FLibrarySelector->DataSource()->GetRowID(index);
  // Choosing the same row again is not reported, which spares the listener a needless reload.
  if (row == FSelectedRowID) return;
  FSelectedRowID = row;
  if (OnSelChange) OnSelChange(this);
  std::u16string image, collection, title, path;
  // The tree is tested again because the OnSelChange handler may have detached it.
  if (FLibrarySelector && FLibrarySelector->GetIndexInfo(index, nullptr, image, collection, title, path)) {
    FHint = path;
    FButtonTheme->SetCaption(title);
    FButtonTheme->Icon().SetImageCollectionName(collection);
    FButtonTheme->Icon().SetImageName(image);
  } else {
    // Without entry details the button keeps its previous title and icon; just the hint is
    // emptied.
    FHint.clear();
  }
  Invalidate();
}

}  // namespace zv

/*
 * Builds one row below the row before it and passes its button's click on to the callback it was
 * constructed with.
 */
#include "ZVframe.PopupMessageSelectorItem.VCL.h"

#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.PaneRows.h"

namespace zv {

namespace {

constexpr int kItemHeight = 26;

}  // namespace

TFrame_PopupMessageSelectorItem::TFrame_PopupMessageSelectorItem(
    ThxComponent* AOwner, ThxWinControl* AParent, ThxControl* After,
    TFrame_PopupMessageSelectorItemOnChangeEvent OnChange, int64_t RowID, const std::u16string& MessageName, int Index)
    : TFrame_Base(AOwner), FRowID(RowID), FOnChange(std::move(OnChange)) {
  // The index makes the name distinct among the entries of one owner.
  SetName(u"MessageSelectorItem" + Utf8ToUtf16(std::to_string(Index)));
  SetParent(AParent);
  // Rows of 26 with a gap of one start at 0, 27 and 54. The position is set before the alignment
  // so that alTop puts the row after the earlier ones.
  SetBounds(0, After ? After->Top() + After->Height() + 1 : 0, AParent ? AParent->Width() : 200, kItemHeight);
  SetAlign(alTop);
  const auto* previous = dynamic_cast<ThxWinControl*>(After);
  // Tab order follows the rows from top to bottom; the first row gets 0.
  SetTabOrder(previous ? previous->TabOrder() + 1 : 0);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  Panel_Main->SetBevelOuter(bvNone);
  Button_Item = MakePaneChild<ThxButton>(this, Panel_Main, alClient, Width(), u"Button_Item");
  Button_Item->SetStyle(bsSelectionFlat);
  // A flat selection paints only while highlighted; otherwise the list shows
  // through (the button's own face was left black).
  Button_Item->SetTransparent(true);
  Button_Item->SetCaption(MessageName);
  Button_Item->OnClick = [this](ThxComponent*) { Button_ItemClick(); };
}

std::u16string TFrame_PopupMessageSelectorItem::Caption() const { return Button_Item->Caption(); }

// The callback is a member of this row, so the row must not be freed until the call returns.
void TFrame_PopupMessageSelectorItem::Button_ItemClick() {
  if (FOnChange) FOnChange(this, FRowID);
}

}  // namespace zv

/*
 * Builds one caption-and-edit row from a token, copies the token's UID, name and value at
 * construction, and passes each change of the edit on through OnTagValueChange with the row itself
 * as sender.
 */
#include "ZVframe.TagInputItem.VCL.h"

#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.PaneRows.h"
#include "ZV.TokenData.h"

namespace zv {

TFrame_TagInputItem::TFrame_TagInputItem(ThxComponent* AOwner, const ThxTokenItem& TokenItem)
    : TFrame_Base(AOwner), FTagGUID(TokenItem.UID) {
  SetBounds(0, 0, 300, 28);
  Panel_Main = MakePaneChild<ThxPanel>(this, this, alClient, Width(), u"Panel_Main");
  Label_TagName = MakePaneChild<ThxLabel>(this, Panel_Main, alLeft, 110, u"Label_TagName");
  Label_TagName->SetCaption(TokenItem.Name);
  Edit_TagValue = MakePaneChild<ThxEdit>(this, Panel_Main, alClient, 180, u"Edit_TagValue");
  // Filled with the no-change setter, as the token already holds this value and nothing needs
  // reporting.
  Edit_TagValue->SetTextNoChange(TokenItem.Value);
  Edit_TagValue->OnChange = [this](ThxEdit*) {
    if (OnTagValueChange) OnTagValueChange(*this);
  };
}

std::u16string TFrame_TagInputItem::TagValue() const { return Edit_TagValue->Text(); }

void TFrame_TagInputItem::SetTagValue(const std::u16string& Value) { Edit_TagValue->SetText(Value); }

}  // namespace zv
